// What a large change of a window's canvas asks Qt to repaint: bands of a few rows that together
// cover it, never one large rectangle (Qt's X11 back end would keep a copy of that size for good).
#include "platform/qt/QtAccess.h"
#include "platform/toolkit/Application.h"

#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

class PaintRecorder final : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) rects.push_back(r);
        return QObject::eventFilter(watched, e);
    }
};

TEST(Repaint, ALargeChangeGoesAsBandsThatCoverIt) {
    vcl::TForm form;
    form.setClientWidth(800);
    form.setClientHeight(550);
    form.Show();
    form.created();
    vcl::Application.ProcessMessages();
    QWidget* client = vcl::clientWidget(form);
    ASSERT_TRUE(client && client->isVisible());
    vcl::TCanvas& canvas = form.Canvas();
    vcl::Application.ProcessMessages();

    PaintRecorder recorder;
    client->installEventFilter(&recorder);
    const QRect dial(100, 50, 400, 400);
    canvas.Brush.Color = vcl::clRed;
    canvas.FillRect({dial.left(), dial.top(), dial.right() + 1, dial.bottom() + 1});
    vcl::Application.ProcessMessages();
    client->removeEventFilter(&recorder);

    QRegion painted;
    const qreal dpr = client->devicePixelRatioF();
    for (const QRect& r : recorder.rects) {
        painted += r;
        EXPECT_LE(r.width() * r.height() * dpr * dpr * 4, 100 * 1024) << "one rectangle of " << r.width() << "x" << r.height();
    }
    EXPECT_TRUE(QRegion(dial).subtracted(painted).isEmpty()) << "the bands cover the change";
    EXPECT_GT(recorder.rects.size(), 1u);
}

}  // namespace

// The full redraw on the image canvas with clear-brush labels against the same operations with
// every text cell filled, as the labels were drawn before: the two pictures may differ only
// where two label cells overlap, and there they show the tops of the location names whole.
#include "platform/core/Trace.h"
#include "platform/qt/ImageCanvas.h"
#include "scene/Szene.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace vcl;

// Draws a recorded operation again, in the state it was recorded in; `gefuellt` draws text
// with a solid brush whatever the record says.
void nochmal(ImageCanvas& c, const TraceOp& op, bool gefuellt) {
    c.Pen = op.pen;
    c.Brush = op.brush;
    const auto& k = op.coords;
    switch (op.kind) {
    case TraceKind::FillRect: c.FillRect({k[0], k[1], k[2], k[3]}); break;
    case TraceKind::Ellipse: c.Ellipse(k[0], k[1], k[2], k[3]); break;
    case TraceKind::Polygon: {
        std::vector<TPoint> punkte;
        for (std::size_t i = 0; i + 1 < k.size(); i += 2) punkte.push_back({k[i], k[i + 1]});
        c.Polygon(punkte);
        break;
    }
    case TraceKind::MoveTo: c.MoveTo(k[0], k[1]); break;
    case TraceKind::LineTo: c.LineTo(k[0], k[1]); break;
    case TraceKind::TextOut:
        if (op.unit == TFont::Unit::Height) c.Font.setHeight(op.fontValue);
        else c.Font.setSize(op.fontValue);
        c.Font.Color = op.fontColor;
        if (gefuellt) c.Brush.Style = TBrushStyle::bsSolid;
        c.TextOut(k[0], k[1], op.text);
        break;
    }
}

class ClearLabels : public ::testing::Test {
protected:
    void SetUp() override {
        KonstVar::berechneTabellen();
        KonstVar::grundeinstellung(m_jetzt);
        KonstVar::baueSzene();
    }
    void TearDown() override { KonstVar::raeumeSzeneAb(); }

    ImageCanvas m_jetzt;
};

TEST_F(ClearLabels, FilledCellsDifferOnlyWhereTwoLabelsOverlap) {
    const QSize groesse(800, 550);
    m_jetzt.newImage(groesse, 1, Qt::black);
    std::vector<TraceOp> ops;
    {
        const TraceRecorder recorder(m_jetzt);
        KonstVar::zeichneAlles(m_jetzt, {0, 0, groesse.width(), groesse.height()});
        ops = recorder.ops();
    }
    const QImage jetzt = m_jetzt.image().copy();

    ImageCanvas treu, gefuellt;
    for (ImageCanvas* c : {&treu, &gefuellt}) {
        c->newImage(groesse, 1, Qt::black);
        c->Font = m_jetzt.Font;
        for (const TraceOp& op : ops) nochmal(*c, op, c == &gefuellt);
    }
    ASSERT_EQ(treu.image(), jetzt) << "replaying the operations draws the same picture";
    const QImage vorher = gefuellt.image().copy();

    // The cells of the clear-brush texts, as the image canvas fills them.
    struct Zelle { QRect rect; std::string text; };
    std::vector<Zelle> zellen;
    for (const TraceOp& op : ops) {
        if (!op.is(TraceKind::TextOut) || op.brush.Style != TBrushStyle::bsClear) continue;
        TFont f = m_jetzt.Font;
        if (op.unit == TFont::Unit::Height) f.setHeight(op.fontValue);
        else f.setSize(op.fontValue);
        const int hoehe = QFontMetrics(m_jetzt.qtFont(f)).height();
        zellen.push_back({QRect(op.coords[0], op.coords[1], op.textWidth, hoehe), op.text});
    }
    ASSERT_EQ(zellen.size(), 51u);
    QRegion ueberlappung;
    for (std::size_t i = 0; i < zellen.size(); ++i)
        for (std::size_t j = i + 1; j < zellen.size(); ++j) ueberlappung += zellen[i].rect & zellen[j].rect;

    std::set<std::string> geaendert;  // the texts whose cell shows a difference
    int anders = 0, draussen = 0;
    for (int y = 0; y < groesse.height(); ++y)
        for (int x = 0; x < groesse.width(); ++x) {
            if (jetzt.pixel(x, y) == vorher.pixel(x, y)) continue;
            ++anders;
            if (!ueberlappung.contains(QPoint(x, y))) {
                ++draussen;
                ADD_FAILURE() << "differs outside any overlap at " << x << "," << y;
            }
            for (const Zelle& z : zellen)
                if (z.rect.contains(x, y)) geaendert.insert(z.text);
            if (draussen > 10) return;
        }
    EXPECT_GT(anders, 0);
    for (const char* ort : {"Madeira", "Peru", "Argentina", "Finnland", "Israel", "Kenia", "Australia", "Japan",
                            "Hawaii", "USA"}) {
        SCOPED_TRACE(ort);
        EXPECT_TRUE(geaendert.count(ort)) << "the call sign's cell no longer cuts its top";
    }
}

}  // namespace

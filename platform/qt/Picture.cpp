/*
 * Saves a form's canvas or its whole window as a PNG and sets the environment variables Qt reads
 * at start-up, so both setters must run before the QApplication is made.
 */
#include "platform/toolkit/Picture.h"

#include "QtAccess.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace vcl {

void useOffscreenDisplay() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

// Qt's own scale factor, read when the application starts: every screen then has this ratio.
void setDevicePixelRatio(double ratio) { setenv("QT_SCALE_FACTOR", std::to_string(ratio).c_str(), 1); }

bool saveCanvasPng(TForm& form, const std::string& path) {
    return imageCanvas(form).image().save(QString::fromStdString(path), "PNG");
}

bool saveWindowPng(TForm& form, const std::string& path) {
    return qtWindow(form)->grab().save(QString::fromStdString(path), "PNG");
}

bool saveCanvasWithHintPng(TForm& form, const std::string& path) {
    // Painting on a copy keeps the hint out of the form's own canvas.
    QImage bild = imageCanvas(form).image().copy();
    QPainter maler(&bild);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->inherits("QTipLabel") || !w->isVisible()) continue;
        // A tip is a top-level window placed in screen coordinates: at (340, 260) over a client
        // origin of (300, 200) it lands at (40, 60).
        const QPoint wo = w->pos() - clientWidget(form)->mapToGlobal(QPoint(0, 0));
        maler.drawPixmap(wo, w->grab());
    }
    maler.end();
    return bild.save(QString::fromStdString(path), "PNG");
}

}  // namespace vcl

#include "platform/toolkit/Picture.h"

#include "QtAccess.h"

#include <QMainWindow>
#include <QPixmap>

#include <cstdlib>

namespace vcl {

void useOffscreenDisplay() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

bool saveCanvasPng(TForm& form, const std::string& path) {
    return imageCanvas(form).image().save(QString::fromStdString(path), "PNG");
}

bool saveWindowPng(TForm& form, const std::string& path) {
    return qtWindow(form)->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace vcl

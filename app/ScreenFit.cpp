#include "ScreenFit.h"

#include "platform/qt/Forms.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace skalmo {

Size fittingClientSize(Size wanted, Size available, int menuHeight, Size frame) {
    const int roomWidth = std::max(0, available.width - frame.width);
    const int roomHeight = std::max(0, available.height - frame.height - menuHeight);
    if (wanted.width <= roomWidth && wanted.height <= roomHeight) return wanted;
    if (wanted.width <= 0 || wanted.height <= 0) return {std::min(wanted.width, roomWidth), std::min(wanted.height, roomHeight)};
    // Whichever side is tighter sets the scale; the other follows, rounded down. 64-bit: work
    // areas of tens of thousands of pixels times the design size pass 2^31.
    const std::int64_t w = wanted.width, h = wanted.height;
    if (roomWidth * h <= roomHeight * w) return {roomWidth, static_cast<int>(roomWidth * h / w)};
    return {static_cast<int>(roomHeight * w / h), roomHeight};
}

void fitClientAreaToScreen(vcl::TForm& form, Size wanted) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMainWindow* window = form.qtWindow();
    if (window->isFullScreen()) return;  // the screen is the window's already
    const Size frame{window->frameGeometry().width() - window->width(),
                     window->frameGeometry().height() - window->height()};
    const int menu = window->height() - form.ClientHeight();
    const Size workArea{area.width(), area.height()};
    const Size current{form.ClientWidth(), form.ClientHeight()};
    if (fittingClientSize(current, workArea, menu, frame) == current) return;  // fits as it is: left alone
    const Size fitting = fittingClientSize(wanted, workArea, menu, frame);
    form.setClientWidth(fitting.width);
    form.setClientHeight(fitting.height);
}

}  // namespace skalmo

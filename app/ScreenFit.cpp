#include "ScreenFit.h"

#include "platform/qt/Forms.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace skalmo {

Size fittingClientSize(Size wanted, Size available, int menuHeight, Size frame) {
    const int breite = std::max(0, available.width - frame.width);
    const int hoehe = std::max(0, available.height - frame.height - menuHeight);
    if (wanted.width <= breite && wanted.height <= hoehe) return wanted;
    if (wanted.width <= 0 || wanted.height <= 0) return {std::min(wanted.width, breite), std::min(wanted.height, hoehe)};
    // Whichever side is tighter sets the scale; the other follows, rounded down. 64-bit: work
    // areas of tens of thousands of pixels times the design size pass 2^31.
    const std::int64_t w = wanted.width, h = wanted.height;
    if (breite * h <= hoehe * w) return {breite, static_cast<int>(breite * h / w)};
    return {static_cast<int>(hoehe * w / h), hoehe};
}

void fitClientAreaToScreen(vcl::TForm& form, Size wanted) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMainWindow* window = form.qtWindow();
    const Size frame{window->frameGeometry().width() - window->width(),
                     window->frameGeometry().height() - window->height()};
    const int menu = window->height() - form.ClientHeight();
    const Size platz{area.width(), area.height()};
    const Size jetzt{form.ClientWidth(), form.ClientHeight()};
    if (fittingClientSize(jetzt, platz, menu, frame) == jetzt) return;  // fits as it is: left alone
    const Size passend = fittingClientSize(wanted, platz, menu, frame);
    form.setClientWidth(passend.width);
    form.setClientHeight(passend.height);
}

}  // namespace skalmo

#include "FullScreen.h"

#include "platform/toolkit/FullScreen.h"

#include <algorithm>
#include <cstdint>

namespace skalmo {

Margins pictureMargins(Size design, Size window, int menu) {
    const int w = std::max(0, window.width);
    const int h = std::max(0, window.height - menu);
    if (design.width <= 0 || design.height <= 0) return {};
    // 64-bit: a wall of screens times the design size passes 2^31.
    const std::int64_t dw = design.width, dh = design.height;
    const Size bild = w * dh <= h * dw ? Size{w, static_cast<int>(w * dh / dw)} : Size{static_cast<int>(h * dw / dh), h};
    const int freiX = w - bild.width, freiY = h - bild.height;
    return {freiX / 2, freiY / 2, freiX - freiX / 2, freiY - freiY / 2};
}

void addFullScreen(vcl::TForm& form, Size design) {
    vcl::AddFullScreen(
        form,
        [design](int width, int height, int menu) {
            const Margins m = pictureMargins(design, {width, height}, menu);
            return vcl::TMargins{m.left, m.top, m.right, m.bottom};
        },
        // Back in a window, whole on the screen as at start, with the frame it has now.
        [&form, design] { fitClientAreaToScreen(form, design); });
}

void toggleFullScreen(vcl::TForm& form) { vcl::ToggleFullScreen(form); }

bool isFullScreen(const vcl::TForm& form) { return vcl::IsFullScreen(form); }

}  // namespace skalmo

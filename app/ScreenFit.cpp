#include "ScreenFit.h"

#include "platform/toolkit/Forms.h"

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
    const vcl::TRect area = vcl::Screen.WorkAreaRect();
    if (area == vcl::TRect{}) return;  // no screen
    // The frame with the menu: fittingClientSize only ever takes the two heights together.
    const Size frame{form.Width() - form.ClientWidth(), form.Height() - form.ClientHeight()};
    const int menu = 0;
    const Size workArea{area.Right - area.Left, area.Bottom - area.Top};
    const Size current{form.ClientWidth(), form.ClientHeight()};
    if (fittingClientSize(current, workArea, menu, frame) == current) return;  // fits as it is: left alone
    const Size fitting = fittingClientSize(wanted, workArea, menu, frame);
    form.setClientWidth(fitting.width);
    form.setClientHeight(fitting.height);
}

}  // namespace skalmo

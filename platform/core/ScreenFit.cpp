#include "ScreenFit.h"

#include <algorithm>
#include <cstdint>

namespace vcl {

TSize fittingClientSize(TSize wanted, TSize available, int menuHeight, TSize frame) {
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

TPlacement fittingPlacement(TPoint wantedTopLeft, TSize wanted, TRect workArea, int menuHeight, TSize frame) {
    const TSize area{workArea.Right - workArea.Left, workArea.Bottom - workArea.Top};
    const TSize client = fittingClientSize(wanted, area, menuHeight, frame);
    const int outerWidth = client.width + frame.width;
    const int outerHeight = client.height + frame.height + menuHeight;
    // The right and bottom edges first, then the left and top: where the window is larger than
    // the area (it never is once fitted, but a zero area says otherwise), its top left shows.
    const int left = std::max(workArea.Left, std::min(wantedTopLeft.X, workArea.Right - outerWidth));
    const int top = std::max(workArea.Top, std::min(wantedTopLeft.Y, workArea.Bottom - outerHeight));
    return {{left, top}, client};
}

}  // namespace vcl

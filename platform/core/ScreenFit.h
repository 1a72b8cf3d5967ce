// Where a window goes on a small screen: whole, frame included, on the screen's work area (the
// screen less panels and docks), and no smaller than it must be.
#pragma once

#include "Types.h"

namespace vcl {

struct TSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// The client size for a window whose client area wants `wanted`, below a menu `menuHeight`
// high, in a frame that adds `frame` (left + right borders, title bar + bottom border), on a
// work area of `available`. Unchanged when it all fits; otherwise the largest client area of
// `wanted`'s proportion that fits, rounded down to whole pixels (never below 0).
TSize fittingClientSize(TSize wanted, TSize available, int menuHeight, TSize frame);

struct TPlacement {
    TPoint frameTopLeft;
    TSize client;
    friend constexpr bool operator==(const TPlacement&, const TPlacement&) = default;
};

// The window's client size as fittingClientSize gives it, and its frame's top left corner: at
// `wantedTopLeft` when the whole window lies on the work area there, else moved onto it by as
// little as it takes.
TPlacement fittingPlacement(TPoint wantedTopLeft, TSize wanted, TRect workArea, int menuHeight, TSize frame);

}  // namespace vcl

// The clock window's size at start on a small screen: the design's client area when the window
// fits the screen's work area, else the largest one of the same proportion that does.
#pragma once

namespace vcl {
class TForm;
}

namespace skalmo {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The client size for a window whose client area wants `wanted`, below a menu `menuHeight`
// high, in a frame that adds `frame` (left + right borders, title bar + bottom border), on a
// work area of `available`. Unchanged when it all fits; otherwise the largest client area of
// `wanted`'s proportion that fits, rounded down to whole pixels (never below 0).
Size fittingClientSize(Size wanted, Size available, int menuHeight, Size frame);

// When the form's window does not fit the primary screen's work area (the screen less panels
// and docks), gives it the client area fittingClientSize finds for `wanted` there; a window that
// fits is left alone. The frame is what the window system reports; before a window is first
// shown it may report none.
void fitClientAreaToScreen(vcl::TForm& form, Size wanted);

}  // namespace skalmo

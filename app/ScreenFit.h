// The clock window's size at start on a small screen: the design's client area when the window
// fits the screen's work area, else the largest one of the same proportion that does.
#pragma once

#include "platform/core/ScreenFit.h"

namespace vcl {
class TForm;
}

namespace skalmo {

using Size = vcl::TSize;
using vcl::fittingClientSize;

// When the form's window does not fit the work area of its screen, gives it the client area
// fittingClientSize finds for `wanted` there; a window that fits keeps its size. A window that
// lies partly off the work area is moved onto it. The frame is what the window system reports;
// before a window is first shown it may report none.
void fitClientAreaToScreen(vcl::TForm& form, Size wanted);

}  // namespace skalmo

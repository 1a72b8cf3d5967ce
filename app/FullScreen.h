// Full screen for a shack display: F11 or --fullscreen toggles it, Escape leaves it. The menu bar
// hides and comes back with F10 or with the pointer at the top edge; the pointer hides when it
// rests; the picture keeps the design's proportion, centred, with the window's colour around it.
#pragma once

#include "ScreenFit.h"
#include "platform/toolkit/FullScreen.h"

namespace skalmo {

inline constexpr int kPointerRestMs = vcl::kPointerRestMs;
inline constexpr int kTopEdge = vcl::kTopEdge;

struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Margins&) const = default;
};

// Around the largest picture of `design`'s proportion that fits a `window` area below a menu
// `menu` pixels high (0 when hidden), centred; an odd pixel goes right or below. The menu bar
// lies inside the margins, above the picture.
Margins pictureMargins(Size design, Size window, int menu);

// Gives the form's window the keys and the behaviour above; once per form.
void addFullScreen(vcl::TForm& form, Size design);
// Enters or leaves full screen, as F11 does.
void toggleFullScreen(vcl::TForm& form);
bool isFullScreen(const vcl::TForm& form);

}  // namespace skalmo

// Full screen for a form: F11 toggles it, Escape leaves it. The menu bar hides and comes back with
// F10 or with the pointer at the top edge; the pointer hides when it rests; the picture sits in
// the margins the program gives for the window's size, with the window's colour around it.
#pragma once

#include <functional>

namespace vcl {

class TForm;

inline constexpr int kPointerRestMs = 3000;  // the pointer hides after this long without moving
inline constexpr int kTopEdge = 1;           // pixels from the top that bring the menu bar back

struct TMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TMargins&) const = default;
};

// The picture's margins in a full-screen window of this size below a menu this high (0 when
// hidden); the menu bar lies inside the margins, above the picture.
using TPictureMargins = std::function<TMargins(int width, int height, int menu)>;

// Gives the form the keys and the behaviour above; once per form. `windowed` runs when the window
// has left full screen and whenever its frame changes while it is not in full screen, after the
// event that told it: a window that started in full screen learns its frame only then.
void AddFullScreen(TForm& form, TPictureMargins margins, std::function<void()> windowed = {});
// Enters or leaves full screen, as F11 does.
void ToggleFullScreen(TForm& form);
bool IsFullScreen(const TForm& form);

}  // namespace vcl

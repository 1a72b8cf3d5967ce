// Full screen on Win32: not built yet; F11 and --fullscreen leave the window as it is.
#include "platform/toolkit/FullScreen.h"

namespace vcl {

void AddFullScreen(TForm&, TPictureMargins, std::function<void()>) {}
void ToggleFullScreen(TForm&) {}
bool IsFullScreen(const TForm&) { return false; }

}  // namespace vcl

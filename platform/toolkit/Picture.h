// Pictures of what a form shows, for the trace tool.
#pragma once

#include "Forms.h"

#include <string>

namespace vcl {

// Before Application.Initialize: windows that need no screen where the window system offers
// that (Qt's offscreen platform); elsewhere nothing changes.
void useOffscreenDisplay();
// Before Application.Initialize: the windows' canvases have this many device pixels to a logical
// one, as on a screen of that scale (1.5 at 144 dpi), whatever the screen's own.
void setDevicePixelRatio(double ratio);
// The form's canvas as drawn so far, as a PNG file.
bool saveCanvasPng(TForm& form, const std::string& path);
// What the form's window shows below its menu, its controls included, as a PNG file.
bool saveWindowPng(TForm& form, const std::string& path);
// The form's canvas with the tooltips shown over its client area now, as a PNG file.
bool saveCanvasWithHintPng(TForm& form, const std::string& path);

}  // namespace vcl

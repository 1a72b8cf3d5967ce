// The Win32 side of the toolkit's objects, for the Win32 back end, the trace tool and tests.
#pragma once

#include "DibCanvas.h"
#include "platform/toolkit/Forms.h"

namespace vcl {

// The form's window (an HWND), null while it has none.
void* win32Window(const TForm& form);
// The button's window (an HWND).
void* win32Button(const TButton& button);
// The form's canvas as the bitmap canvas it is on Win32 (sized to the client area).
DibCanvas& dibCanvas(TForm& form);

// Internal, for the message loop: the keys that click a menu item or a default or cancel button
// (msg is a MSG*; true when taken), and showing what was drawn since the last time.
bool takeKey(const void* msg);
void showDrawing();

}  // namespace vcl

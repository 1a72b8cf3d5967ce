// The Win32 side of the toolkit's objects, for the Win32 back end, the trace tool and tests.
#pragma once

#include "DibCanvas.h"
#include "platform/toolkit/Forms.h"

#include <cstdint>
#include <functional>

namespace vcl {

// The form's window (an HWND), null while it has none.
void* win32Window(const TForm& form);
// The button's window (an HWND).
void* win32Button(const TButton& button);
// The form's canvas as the bitmap canvas it is on Win32 (sized to the client area).
DibCanvas& dibCanvas(TForm& form);
// Device pixels per logical one in the form's window (its DPI / 96).
double win32Ratio(const TForm& form);
// The dialogs' font at a scale (device pixels per logical one); the caller deletes it.
void* win32DialogFont(double factor);
// Lays the form's buttons and controls out again at its DPI and scale, in a font to match.
void win32LayOut(TForm& form);
// Sees the window's mouse messages (and WM_CONTEXTMENU) before the form; true when taken.
void setWin32MouseListener(TForm& form, std::function<bool(unsigned msg, std::uintptr_t wp, std::intptr_t lp)> listener);
// Sees every message of the window before the form and the mouse; true when taken, with the result.
void setWin32Watch(TForm& form, std::function<bool(unsigned msg, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& result)> watch);
// Device pixels between the client area's edges and the canvas (full screen's margins); the
// form's client size is what lies inside them.
void setWin32Inset(TForm& form, int left, int top, int right, int bottom);
// Where the canvas starts in the client area, in device pixels.
TPoint win32CanvasOrigin(const TForm& form);
// The form's menu bar (an HMENU), null when it has none.
void* win32Menu(const TForm& form);

// Internal, for the message loop: the keys that click a menu item or a default or cancel button
// (msg is a MSG*; true when taken), and showing what was drawn since the last time.
bool takeKey(const void* msg);
void showDrawing();

}  // namespace vcl

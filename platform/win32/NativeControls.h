// What the form's window and the message loop ask of the label, edit field and choice list
// (Controls.cpp): their colours, notifications and keys, and where a modal window with them
// opens. The arguments are Win32 handles and messages, passed untyped as in Win32Access.h.
#pragma once

#include <cstdint>

namespace vcl {

// WM_CTLCOLORSTATIC of a label with a colour of its own: the brush to return, else 0.
std::intptr_t controlColor(void* dc, void* control);
// WM_COMMAND from one of the controls (EN_CHANGE, CBN_SELCHANGE): raises its OnChange.
void controlCommand(void* control, unsigned code);
// An open drop-down list takes Return and Escape itself, before the window's buttons.
bool controlListOpen(const void* msg);
// Tab and Shift+Tab between the controls, Alt with a label's marked letter to its field; true
// when taken (msg is a MSG*).
bool controlKey(const void* msg);
// Before a modal window shows: over its owner, when it holds controls.
void placeOverOwner(void* window, void* owner);
// The window's controls at its DPI and scale (device pixels per logical one), in its font.
void layOutControls(void* window, double factor, void* font);
// Once it shows: the focus a field asked for while it was hidden; false when none did.
bool focusAsked(void* window);

}  // namespace vcl

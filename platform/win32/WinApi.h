// Windows' API as the back end includes it: without the min and max macros and the rarely used
// parts, and without the macros that would rename the toolkit's own PostMessage and TextOut.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef PostMessage
#undef TextOut

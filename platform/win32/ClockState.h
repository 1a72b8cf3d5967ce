// The system clock's synchronisation state on Windows. Windows says little: whether the Windows
// Time service is set to synchronise at all, and whether a program adjusts the clock now; no
// estimated error. Only "NoSync" with nothing adjusting is a clear answer.
#pragma once

#include "platform/toolkit/ClockState.h"

#include <string>

namespace vcl {

// The state from the service's "Type" setting and whether the clock is being adjusted (1), is
// not (0) or nobody can tell (-1).
TClockState clockStateFromWindows(const std::wstring& serviceType, int adjusted);

}  // namespace vcl

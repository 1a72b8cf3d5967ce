// The system clock's synchronisation state on Windows, from what any user may read: whether a
// program steers the clock now (the programmed time adjustment that the Windows Time service,
// or another NTP client, switches on while it disciplines the clock against its source), and
// whether the Windows Time service may synchronise at all (its "Type" setting and whether the
// service is disabled). Windows tells no estimated error, and nothing without administrator
// rights tells when the service last reached its server.
#pragma once

#include "platform/toolkit/ClockState.h"

#include <string>

namespace vcl {

struct WindowsTimeFacts {
    int adjusted = -1;            // the clock is being steered (1), is not (0), nobody can tell (-1)
    std::wstring serviceType;     // the Windows Time service's "Type": NTP, NT5DS, AllSync, NoSync
    bool serviceDisabled = false; // the service may not start
};

TClockState clockStateFromWindows(const WindowsTimeFacts& facts);

}  // namespace vcl

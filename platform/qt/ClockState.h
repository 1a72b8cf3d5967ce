// The system clock's synchronisation state on Linux: the kernel's clock discipline says it, as
// chrony, systemd-timesyncd and ntpd all keep that state current, and reading it needs no
// privileges.
#pragma once

#include "platform/toolkit/ClockState.h"

namespace vcl {

// What one answer of ntp_adjtime (modes = 0) means: the call's return value (-1 when it
// failed), the status bits and the estimated error in µs.
TClockState clockStateFrom(int result, int status, long esterror);

}  // namespace vcl

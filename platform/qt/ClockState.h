// Whether the system clock is synchronised, as the kernel's clock discipline says: chrony,
// systemd-timesyncd and ntpd all keep that state current, and reading it needs no privileges.
#pragma once

#include <cstdint>
#include <functional>

namespace vcl {

enum class TClockSync { Unknown, Synchronised, Unsynchronised };

struct TClockState {
    TClockSync sync = TClockSync::Unknown;
    std::int64_t esterror = 0;  // the kernel's estimated error, µs; 0 unless synchronised
    friend bool operator==(const TClockState&, const TClockState&) = default;
};

// What one answer of ntp_adjtime (modes = 0) means: the call's return value (-1 when it
// failed), the status bits and the estimated error in µs.
TClockState clockStateFrom(int result, int status, long esterror);

// The state now: one system call, Unknown when it fails or the platform has none. A source set
// by SetClockStateSource answers instead.
TClockState ReadClockState();

// Tests and the trace tool hold the state; an empty source restores the kernel's.
using ClockStateSource = std::function<TClockState()>;
void SetClockStateSource(ClockStateSource source);

}  // namespace vcl

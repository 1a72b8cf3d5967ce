// Whether the system clock is synchronised, as the operating system says; the back end reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace vcl {

enum class TClockSync { Unknown, Synchronised, Unsynchronised };

struct TClockState {
    TClockSync sync = TClockSync::Unknown;
    std::int64_t esterror = 0;  // the estimated error, µs; 0 unless synchronised
    friend bool operator==(const TClockState&, const TClockState&) = default;
};

// The state now: one system call, Unknown when it fails or the platform has none. A source set
// by SetClockStateSource answers instead.
TClockState ReadClockState();

// Tests and the trace tool hold the state; an empty source restores the system's.
using ClockStateSource = std::function<TClockState()>;
void SetClockStateSource(ClockStateSource source);

// The system's own answer, whatever source is set: what each back end reads from its platform.
TClockState SystemClockState();

// One line for the help window: where on this system the clock is kept synchronised.
std::string_view clockSyncHint();

}  // namespace vcl

// The wake-up at each new second of the system clock: what lets the idle loop sleep between
// seconds and still draw every new second within a millisecond of the boundary. The rule for
// the second to wake at is the same on every back end; the timer is each back end's own.
#pragma once

#include <cstdint>

namespace vcl {

// The second (since the epoch) to wake at, from the second the evaluation showed and a reading
// taken after it: the next second while the two agree; at once (the second just read, which has
// begun already) when a boundary passed in between; and a clock set back during the evaluation
// counts from the fresh reading, so the wake-up is never set far in the future.
constexpr std::int64_t wakeSecond(std::int64_t shown, std::int64_t fresh) { return fresh > shown ? fresh : fresh + 1; }

class SecondWakeUp;

}  // namespace vcl

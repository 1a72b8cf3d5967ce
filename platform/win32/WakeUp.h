// The wake-up at each new second of the system clock on Windows: a waitable timer set to run out
// at the next second. Relative, not absolute: an absolute one, after the clock is set back,
// would wait for the old time unless WM_TIMECHANGE came; a relative one wakes within a second
// whatever happens to the clock.
#pragma once

#include "platform/toolkit/WakeUp.h"

#include <cstdint>
#include <functional>

namespace vcl {

class SecondWakeUp {
public:
    // `now` reads the system clock in 100 ns since 1970 (tests give their own).
    explicit SecondWakeUp(std::function<void()> onWake, std::function<std::int64_t()> now = {});
    ~SecondWakeUp();
    SecondWakeUp(const SecondWakeUp&) = delete;
    SecondWakeUp& operator=(const SecondWakeUp&) = delete;

    // Wakes at the start of the second after `shownSecond` (negative when unknown), at once if
    // that has begun.
    void arm(std::int64_t shownSecond);
    void disarm();
    // The timer's handle (a HANDLE) while armed, for the loop to wait on; null otherwise.
    void* handle() const { return m_armed ? m_timer : nullptr; }
    // The loop saw the timer fire.
    void woken();

private:
    std::function<void()> m_onWake;
    std::function<std::int64_t()> m_now;
    void* m_timer = nullptr;
    bool m_armed = false;
    std::int64_t m_armedSecond = -1;
};

}  // namespace vcl

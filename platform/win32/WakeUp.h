// The wake-up at each new second of the system clock on Windows: a waitable timer set to the
// absolute time of the next second (Windows moves absolute timers with a set clock).
#pragma once

#include "platform/toolkit/WakeUp.h"

#include <cstdint>
#include <functional>

namespace vcl {

class SecondWakeUp {
public:
    explicit SecondWakeUp(std::function<void()> onWake);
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
    void* m_timer = nullptr;
    bool m_armed = false;
    std::int64_t m_armedSecond = -1;
};

}  // namespace vcl

// The wake-up at each new second of the system clock on Linux: a timer file descriptor on the
// system clock, or a portable Qt timer.
#pragma once

#include "platform/toolkit/WakeUp.h"

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace vcl {

class SecondWakeUp {
public:
    enum class Kind { TimerFd, Timer };

    // onWake runs on the GUI thread at the wake-up. `fallback` forces the portable timer.
    explicit SecondWakeUp(std::function<void()> onWake, bool fallback = false);
    ~SecondWakeUp();
    SecondWakeUp(const SecondWakeUp&) = delete;
    SecondWakeUp& operator=(const SecondWakeUp&) = delete;

    // Wakes at the start of the second after `shownSecond` (the system clock's second the last
    // evaluation showed; negative when unknown), at once if that has begun, and also when the
    // clock is set.
    void arm(std::int64_t shownSecond);
    void disarm();
    Kind kind() const { return m_fd >= 0 ? Kind::TimerFd : Kind::Timer; }

private:
    bool armTimerFd(std::int64_t second);
    void armTimer(std::int64_t second);
    void fallBack(const char* what);
    void woken();

    std::function<void()> m_onWake;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
    bool m_armed = false;
    std::int64_t m_armedFdSecond = -1;  // what the timer descriptor is set for, -1: nothing
};

}  // namespace vcl

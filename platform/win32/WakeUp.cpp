/*
 * Holds one manual-reset timer, set to run out when the next second is due, and calls back once it
 * has. arm() works out the wait from the clock, the loop waits on handle(), and woken() disarms
 * before the callback, which may arm again. If no timer could be created, arm() does nothing and
 * handle() stays null.
 */
#include "WakeUp.h"

#include "platform/toolkit/Console.h"

#include "WinApi.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace vcl {

namespace {

// FILETIME counts 100 ns from 1601-01-01; the Unix epoch is this many seconds later.
constexpr std::int64_t kUnixEpochIn1601 = 11'644'473'600;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::int64_t systemTicks() {
    FILETIME ft{};
    GetSystemTimePreciseAsFileTime(&ft);
    const std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return ticks - kUnixEpochIn1601 * kTicksPerSecond;
}

}  // namespace

SecondWakeUp::SecondWakeUp(std::function<void()> onWake, std::function<std::int64_t()> now)
    : m_onWake(std::move(onWake)), m_now(now ? std::move(now) : std::function<std::int64_t()>(systemTicks)) {
    m_timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!m_timer)
        PrintNotice("skalmo: no waitable timer (error " + std::to_string(GetLastError()) + "); the clock follows events only");
}

SecondWakeUp::~SecondWakeUp() {
    if (m_timer) CloseHandle(m_timer);
}

void SecondWakeUp::arm(std::int64_t shownSecond) {
    if (!m_timer) return;
    const std::int64_t ticks = m_now();
    const std::int64_t now = ticks / kTicksPerSecond;
    const std::int64_t second = wakeSecond(shownSecond < 0 ? now : shownSecond, now);
    // A repeated call for the same second leaves the running timer as it is.
    if (m_armed && second == m_armedSecond) return;
    // A negative due time is relative; at least one tick, so "at once" stays a wait.
    LARGE_INTEGER due;
    // At 12.3 s with second 13 due this gives -7,000,000, a wait of 0.7 s.
    due.QuadPart = -std::max<std::int64_t>(1, second * kTicksPerSecond - ticks);
    if (!SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE)) return;
    m_armed = true;
    m_armedSecond = second;
}

void SecondWakeUp::disarm() {
    if (m_armed && m_timer) CancelWaitableTimer(m_timer);
    m_armed = false;
    m_armedSecond = -1;
}

void SecondWakeUp::woken() {
    // Cleared before the callback, or an arm() from there for the same second would return early
    // and leave the timer unset.
    m_armed = false;
    m_armedSecond = -1;
    if (m_onWake) m_onWake();
}

}  // namespace vcl

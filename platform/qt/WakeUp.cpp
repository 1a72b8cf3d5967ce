#include "WakeUp.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vcl {

namespace {

timespec realtimeNow() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) now = timespec{std::time(nullptr), 0};
    return now;
}

}  // namespace

SecondWakeUp::SecondWakeUp(std::function<void()> onWake, bool fallback) : m_onWake(std::move(onWake)) {
    // The loop wakes about once a second: the default 50 µs of timer slack would only make each
    // new second later without saving any wake-ups. Failing here costs only those microseconds.
    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { woken(); });
    if (fallback) return;
    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        fallBack("timerfd_create");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        std::uint64_t expirations = 0;
        // ECANCELED means the clock was set: the wake-up itself is what matters. EAGAIN: drained.
        while (::read(m_fd, &expirations, sizeof expirations) > 0) {
        }
        woken();
    });
}

SecondWakeUp::~SecondWakeUp() {
    m_notifier.reset();
    if (m_fd >= 0) ::close(m_fd);
}

void SecondWakeUp::fallBack(const char* what) {
    // Rare (no timer descriptors left, a seccomp filter): the clock must keep going all the same.
    std::fprintf(stderr, "skalmo: %s failed (%s); waking by a timer instead\n", what, std::strerror(errno));
    m_notifier.reset();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void SecondWakeUp::arm(std::int64_t shownSecond) {
    const timespec now = realtimeNow();
    const std::int64_t second = shownSecond < 0 ? now.tv_sec + 1 : wakeSecond(shownSecond, now.tv_sec);
    m_armed = true;
    if (m_fd >= 0 && armTimerFd(second)) return;
    armTimer(second);
}

bool SecondWakeUp::armTimerFd(std::int64_t second) {
    // Set already for that second (the loop goes idle several times a second): one system call
    // less each time.
    if (m_armedFdSecond == second) return true;
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(second);
    // A time already past expires at once; a setting of the clock cancels it, which wakes too.
    if (timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0) {
        m_armedFdSecond = second;
        return true;
    }
    fallBack("timerfd_settime");
    return false;
}

void SecondWakeUp::armTimer(std::int64_t second) {
    const timespec now = realtimeNow();
    const std::int64_t ns = (second - now.tv_sec) * 1'000'000'000LL - now.tv_nsec;
    // Rounded up: waking a little early would only find the old second again.
    const std::int64_t ms = ns <= 0 ? 0 : (ns + 999'999) / 1'000'000;
    m_timer->start(static_cast<int>(ms > 1000 ? 1000 : ms));
}

void SecondWakeUp::disarm() {
    if (!m_armed) return;
    m_armed = false;
    m_timer->stop();
    m_armedFdSecond = -1;
    if (m_fd >= 0) {
        itimerspec off{};
        if (timerfd_settime(m_fd, 0, &off, nullptr) != 0) fallBack("timerfd_settime");
    }
}

void SecondWakeUp::woken() {
    m_armed = false;
    m_armedFdSecond = -1;  // expired or cancelled by a setting of the clock
    if (m_onWake) m_onWake();
}

}  // namespace vcl

#include "ClockState.h"

#if __has_include(<sys/timex.h>)
#include <sys/timex.h>
#define SKALMO_HAS_TIMEX 1
#endif

namespace vcl {

TClockState clockStateFrom(int result, int status, long esterror) {
#ifdef SKALMO_HAS_TIMEX
    if (result == -1) return {};
    // The kernel answers TIME_ERROR while STA_UNSYNC is set, and for a few other faults (a lost
    // PPS signal) that leave the time no more trustworthy.
    if (result == TIME_ERROR || (status & STA_UNSYNC) != 0) return {TClockSync::Unsynchronised, 0};
    return {TClockSync::Synchronised, esterror < 0 ? 0 : esterror};
#else
    (void)result, (void)status, (void)esterror;
    return {};
#endif
}

TClockState SystemClockState() {
#ifdef SKALMO_HAS_TIMEX
    // modes = 0 only reads; that needs no privileges.
    timex tx{};
    const int result = ntp_adjtime(&tx);
    return clockStateFrom(result, tx.status, tx.esterror);
#else
    return {};
#endif
}

std::string_view clockSyncHint() { return "Unter Linux: timedatectl set-ntp true (oder chrony / ntpd)"; }

}  // namespace vcl

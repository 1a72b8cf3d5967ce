// The local time is Windows' own, whatever TZ says: the C runtime would read a TZ it does not
// understand ("Europe/Berlin", as every Wine user on Linux has one) as UTC.
#include "platform/core/RunTime.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

struct Moment {
    const char* utc;
    const char* berlin;  // what a clock in Berlin shows then
};

// Winter, summer, and both sides of each change of the clocks.
constexpr Moment kMoments[] = {
    {"2026-01-15T12:00:00", "2026-01-15T13:00:00"}, {"2026-07-15T12:00:00", "2026-07-15T14:00:00"},
    {"2026-03-29T00:59:59", "2026-03-29T01:59:59"}, {"2026-03-29T01:00:00", "2026-03-29T03:00:00"},
    {"2026-10-25T00:59:59", "2026-10-25T02:59:59"}, {"2026-10-25T01:00:00", "2026-10-25T02:00:00"},
    {"2026-12-31T23:30:00", "2027-01-01T00:30:00"},
};

std::int64_t unixSeconds(const char* iso) {
    vcl::TDateTime dt = 0;
    EXPECT_TRUE(vcl::ParseIsoDateTime(iso, dt)) << iso;
    return static_cast<std::int64_t>(vcl::Round(static_cast<long double>(dt - 25569.0) * 86400));
}

std::string iso(vcl::TDateTime dt) {
    std::uint16_t y, mo, d, h, mi, s, ms;
    vcl::DecodeDate(dt, y, mo, d);
    vcl::DecodeTime(dt, h, mi, s, ms);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", y, mo, d, h, mi, s);
    return text;
}

TEST(WindowsZone, LocalTimeIsWindowsOwnWhateverTzSays) {
    // The C runtime takes TZ at its next tzset: give it one it misreads.
    _putenv("TZ=Europe/Berlin");
    _tzset();
    // Wine takes its zone from TZ: the test runs in Berlin's zone, so the hours are known.
    const char* inBerlin = std::getenv("SKALMO_ZONE_BERLIN");
    if (!inBerlin || *inBerlin != '1') GTEST_SKIP() << "needs Windows' zone to be Berlin's (SKALMO_ZONE_BERLIN=1)";
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    ASSERT_EQ(zone.Bias, -60) << "Windows' zone is not Berlin's, so the test would prove nothing";
    for (const Moment& m : kMoments) EXPECT_EQ(iso(vcl::LocalFromUnix(unixSeconds(m.utc), 0)), m.berlin) << m.utc << " UTC";
}

}  // namespace

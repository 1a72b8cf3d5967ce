#include "RunTime.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vcl {

namespace {

ClockSource& source() {
    static ClockSource s;
    return s;
}

constexpr std::int64_t kMsPerDay = 86'400'000;

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 0001-01-01 to the given date (proleptic Gregorian).
std::int64_t daysFromYearOne(int y, int m, int d) {
    static constexpr int kBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::int64_t j = y - 1;
    std::int64_t days = j * 365 + j / 4 - j / 100 + j / 400 + kBeforeMonth[m - 1] + (d - 1);
    if (m > 2 && isLeapYear(y)) ++days;
    return days;
}

// 1899-12-30, day zero of TDateTime.
const std::int64_t kEpoch = daysFromYearOne(1899, 12, 30);

#ifndef _WIN32
// What tells a zone file that changed from the one read: a new file in its place (a bind
// mount, an update that renames over it) or new contents.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1, seconds = 0, nanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// The zone file a TZ value names: ":/etc/localtime" and "/etc/localtime" the file itself,
// "Europe/Berlin" (with or without the colon) one below TZDIR; a rule such as "CET-1CEST" none.
std::string zoneFileOf(std::string_view tz) {
    if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
    if (tz.empty()) return {};
    if (tz.front() == '/') return std::string(tz);
    const char* dir = std::getenv("TZDIR");
    return std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + '/' + std::string(tz);
}

// glibc reads the zone again when /etc/localtime changed, but with TZ set only when TZ's text
// changed: a new file under the same name (TZ=:/etc/localtime is common) would go unnoticed.
// For that rare change TZ is set to another zone and back, which makes glibc read the file.
void followZone() {
    const char* tz = std::getenv("TZ");
    if (!tz) {
        tzset();
        return;
    }
    static std::string lastTz;
    static FileIdentity lastIdentity;
    const std::string now = tz;
    const FileIdentity identity = identityOf(zoneFileOf(now));
    if (now == lastTz && identity != lastIdentity) {
        setenv("TZ", "UTC0", 1);
        tzset();
        setenv("TZ", now.c_str(), 1);
    }
    lastTz = now;
    lastIdentity = identity;
    tzset();
}

#endif

}  // namespace

std::int64_t Round(long double x) {
    // The default rounding mode is to nearest, ties to even; make sure nobody changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const auto r = static_cast<std::int64_t>(std::nearbyintl(x));
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return r;
}

void SetClockSource(ClockSource fake) { source() = std::move(fake); }

namespace {
std::int64_t lastSystemSecond = -1;
bool systemClockUtc = false;

TDateTime fromBrokenDown(const std::tm& t, long nsec) {
    // A leap second of a "right/" zone reads as :60; hold it at :59 so no table is read past 59.
    const int second = t.tm_sec > 59 ? 59 : t.tm_sec;
    const auto ms = static_cast<std::uint16_t>(t.tm_sec > 59 ? 999 : nsec / 1'000'000);
    return EncodeDate(static_cast<std::uint16_t>(t.tm_year + 1900), static_cast<std::uint16_t>(t.tm_mon + 1),
                      static_cast<std::uint16_t>(t.tm_mday)) +
           EncodeTime(static_cast<std::uint16_t>(t.tm_hour), static_cast<std::uint16_t>(t.tm_min),
                      static_cast<std::uint16_t>(second), ms);
}
}  // namespace

void SetSystemClockUtc(bool utc) { systemClockUtc = utc; }
bool SystemClockUtc() { return systemClockUtc; }

TDateTime SystemNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    lastSystemSecond = ts.tv_sec;
    return systemClockUtc ? UtcFromUnix(ts.tv_sec, ts.tv_nsec) : LocalFromUnix(ts.tv_sec, ts.tv_nsec);
}

std::int64_t LastSystemSecond() { return lastSystemSecond; }

#ifdef _WIN32
namespace {
constexpr std::int64_t kUnixEpochIn1601 = 11'644'473'600;  // seconds
constexpr std::int64_t kTicksPerSecond = 10'000'000;       // FILETIME counts 100 ns

// How far Windows' own zone is ahead of UTC at that moment, in seconds, summer time included. The C runtime would take the zone from TZ where one is set, and reads a
// name it does not know ("Europe/Berlin", which every Wine user on Linux has) as UTC.
std::int64_t windowsZoneOffset(std::int64_t sec) {
    const auto ticks = static_cast<std::uint64_t>((sec + kUnixEpochIn1601) * kTicksPerSecond);
    const FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    FILETIME lft{};
    // No zone given: the one Windows has now.
    if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &lft))
        return 0;
    const std::uint64_t localTicks = (static_cast<std::uint64_t>(lft.dwHighDateTime) << 32) | lft.dwLowDateTime;
    return (static_cast<std::int64_t>(localTicks) - static_cast<std::int64_t>(ticks)) / kTicksPerSecond;
}
}  // namespace

TDateTime LocalFromUnix(std::int64_t sec, long nsec) {
    // Once a second is soon enough to follow a new zone or the change to summer time.
    static std::int64_t offsetAt = -1;
    static std::int64_t offset = 0;
    if (sec != offsetAt) {
        offset = windowsZoneOffset(sec);
        offsetAt = sec;
    }
    return UtcFromUnix(sec + offset, nsec);
}
#else
TDateTime LocalFromUnix(std::int64_t sec, long nsec) {
    const auto t = static_cast<std::time_t>(sec);
    // localtime_r reads the zone only once: without tzset a change of TZ or of /etc/localtime
    // (timedatectl set-timezone, a laptop that travels) would show only after a restart. glibc
    // reads the zone file again only when it changed, but even its stat costs more than the
    // rest of an evaluation: once a second is soon enough.
    static std::int64_t zoneCheckedAt = -1;
    if (sec != zoneCheckedAt) {
        followZone();
        zoneCheckedAt = sec;
    }
    std::tm lt{};
    localtime_r(&t, &lt);
    return fromBrokenDown(lt, nsec);
}
#endif

TDateTime UtcFromUnix(std::int64_t sec, long nsec) {
    // No zone file to follow: UTC needs no tzset.
    const auto t = static_cast<std::time_t>(sec);
    std::tm ut{};
#ifdef _WIN32
    gmtime_s(&ut, &t);
#else
    gmtime_r(&t, &ut);
#endif
    return fromBrokenDown(ut, nsec);
}

TDateTime Now() {
    if (!source()) return SystemNow();
    lastSystemSecond = -1;  // what was shown did not come from the system clock
    return source()();
}
TDateTime Date() { return std::floor(Now()); }
TDateTime Time() {
    const TDateTime t = Now();
    return t - std::floor(t);
}

TDateTime EncodeDate(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day) {
    return static_cast<TDateTime>(daysFromYearOne(Year, Month, Day) - kEpoch);
}

TDateTime EncodeTime(std::uint16_t Hour, std::uint16_t Min, std::uint16_t Sec, std::uint16_t MSec) {
    const std::int64_t ms = ((Hour * 60 + Min) * 60 + Sec) * 1000LL + MSec;
    return static_cast<TDateTime>(ms) / static_cast<TDateTime>(kMsPerDay);
}

void DecodeDate(TDateTime dt, std::uint16_t& Year, std::uint16_t& Month, std::uint16_t& Day) {
    std::int64_t days = static_cast<std::int64_t>(std::floor(dt)) + kEpoch;  // since 0001-01-01
    // Civil-from-days over 400-year eras.
    const std::int64_t n400 = days / 146097;
    days %= 146097;
    std::int64_t n100 = days / 36524;
    if (n100 == 4) n100 = 3;
    days -= n100 * 36524;
    const std::int64_t n4 = days / 1461;
    days %= 1461;
    std::int64_t n1 = days / 365;
    if (n1 == 4) n1 = 3;
    days -= n1 * 365;
    const int y = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    static constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 0;
    while (true) {
        const int length = kMonthLength[m] + (m == 1 && isLeapYear(y) ? 1 : 0);
        if (days < length) break;
        days -= length;
        ++m;
    }
    Year = static_cast<std::uint16_t>(y);
    Month = static_cast<std::uint16_t>(m + 1);
    Day = static_cast<std::uint16_t>(days + 1);
}

void DecodeTime(TDateTime dt, std::uint16_t& Hour, std::uint16_t& Min, std::uint16_t& Sec,
                std::uint16_t& MSec) {
    const TDateTime fraction = dt - std::floor(dt);
    std::int64_t ms = static_cast<std::int64_t>(Round(static_cast<long double>(fraction) * kMsPerDay));
    // A fraction just below 1 rounds to a whole day; that is still the last millisecond of today.
    if (ms >= kMsPerDay) ms = kMsPerDay - 1;
    if (ms < 0) ms = 0;
    MSec = static_cast<std::uint16_t>(ms % 1000);
    ms /= 1000;
    Sec = static_cast<std::uint16_t>(ms % 60);
    ms /= 60;
    Min = static_cast<std::uint16_t>(ms % 60);
    Hour = static_cast<std::uint16_t>(ms / 60);
}

bool ParseIsoDateTime(const char* text, TDateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6 || text[n] != '\0')
        return false;
    static constexpr int kMonthLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kMonthLength[mo - 1] || (mo == 2 && d == 29 && !isLeapYear(y)) ||
        h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return false;
    out = EncodeDate(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo), static_cast<std::uint16_t>(d)) +
          EncodeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s), 0);
    return true;
}

}  // namespace vcl

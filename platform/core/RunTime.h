// The run time: one clock source for the whole program, date-time coding, rounding.
#pragma once

#include "Types.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace vcl {

// Rounding must see the 64-bit significand of x87 extended precision: a narrower long double
// would round some products differently (e.g. 490 × 120/800 just below 73.5).
static_assert(std::numeric_limits<long double>::digits >= 64,
              "Round needs a long double with at least a 64-bit significand");

// Nearest integer; an exact half goes to the even neighbour.
std::int64_t Round(long double x);

// Local date and time as a TDateTime; the system's local time (or UTC, below) unless a fake
// source is set.
using ClockSource = std::function<TDateTime()>;
void SetClockSource(ClockSource source);  // an empty source restores the system clock
TDateTime Now();                           // one reading of the clock
TDateTime Date();                          // whole days of a reading
TDateTime Time();                          // fraction of the day of a reading

// Whether the system clock is read as UTC instead of local time; local time by default.
void SetSystemClockUtc(bool utc);
bool SystemClockUtc();
// The system clock as local time (or UTC), without any fake source.
TDateTime SystemNow();
// The Unix second of the latest SystemNow reading; -1 before the first one.
std::int64_t LastSystemSecond();
// A moment given as seconds and nanoseconds since the Unix epoch, as local time in the current
// time zone (TZ on Linux; on Windows its own zone, whatever TZ says). A leap second of a "right/"
// zone is held at :59.999.
TDateTime LocalFromUnix(std::int64_t sec, long nsec);
// The same moment as UTC.
TDateTime UtcFromUnix(std::int64_t sec, long nsec);

TDateTime EncodeDate(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day);
TDateTime EncodeTime(std::uint16_t Hour, std::uint16_t Min, std::uint16_t Sec, std::uint16_t MSec);
void DecodeDate(TDateTime dt, std::uint16_t& Year, std::uint16_t& Month, std::uint16_t& Day);
// Never yields hour 24 or second 60: a fraction of a day that rounds up to a whole day is held
// at 23:59:59.999.
void DecodeTime(TDateTime dt, std::uint16_t& Hour, std::uint16_t& Min, std::uint16_t& Sec,
                std::uint16_t& MSec);

// Parses "YYYY-MM-DDTHH:MM:SS"; returns false on anything else.
bool ParseIsoDateTime(const char* text, TDateTime& out);

}  // namespace vcl

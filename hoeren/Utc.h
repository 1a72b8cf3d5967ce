// UTC times as the tools and the generator's file names write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Hoeren {

// The Unix second of a UTC date and time; nothing for a date or time that does not exist.
std::optional<std::int64_t> unixSekunde(int jahr, int monat, int tag, int stunde, int minute, int sekunde);

// "2026-12-15 12:00:10" (trenner ' ') or "2026-12-15T12:00:10" (trenner 'T'), seconds to the
// millisecond when not whole.
std::string utcText(double unix, char trenner);

// A UTC time written as `muster` says, the whole text: in the pattern "YYYY" is the year ("YY":
// 20yy), "MM" the month, "DD" the day, "hh", "mm", "ss" the time, each a digit a letter; "f" a
// fraction of the second that may be left off (".5", ".250", up to microseconds); any other
// character stands for itself. Unix seconds, or nothing when the text does not fit or the date
// does not exist.
//   "YYYY-MM-DDThh:mm:ssZ"   2026-12-15T12:00:10Z, as the CSV files write it
//   "YYYYMMDDThhmmssZ"       20261215T120000Z, as recordings are named
//   "YYMMDD_hhmmss"          261215_120000, as WSJT-X names its recordings
std::optional<double> leseUtc(std::string_view text, std::string_view muster);

// The same, where the pattern first stands in `text` with no digit right before or after it
// (so that a longer run of digits is not read as a time); a place that has the pattern's shape
// but no real date ends the search with nothing.
std::optional<double> findeUtc(std::string_view text, std::string_view muster);

}  // namespace Hoeren

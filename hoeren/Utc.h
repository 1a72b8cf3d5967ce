// UTC times as the tools and the generator's file names write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Hoeren {

// The Unix second of a UTC date and time; nothing for a date or time that does not exist.
std::optional<std::int64_t> unixSekunde(int jahr, int monat, int tag, int stunde, int minute, int sekunde);

// "2026-12-15 12:00:10" (trenner ' ') or "2026-12-15T12:00:10" (trenner 'T'), seconds to the
// millisecond when not whole.
std::string utcText(double unix, char trenner);

}  // namespace Hoeren

#include "Utc.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace Hoeren {

std::optional<std::int64_t> unixSekunde(int jahr, int monat, int tag, int stunde, int minute, int sekunde) {
    using namespace std::chrono;
    const year_month_day datum{year{jahr}, month{static_cast<unsigned>(monat)}, day{static_cast<unsigned>(tag)}};
    if (!datum.ok() || stunde < 0 || stunde > 23 || minute < 0 || minute > 59 || sekunde < 0 || sekunde > 59)
        return std::nullopt;
    return sys_days{datum}.time_since_epoch().count() * std::int64_t{86400} + stunde * 3600 + minute * 60 + sekunde;
}

std::string utcText(double unix, char trenner) {
    using namespace std::chrono;
    const double ganz = std::floor(unix);
    const auto s = static_cast<std::int64_t>(ganz);
    const sys_days tage{days{(s >= 0 ? s : s - 86399) / 86400}};
    const year_month_day d{tage};
    const std::int64_t imTag = s - tage.time_since_epoch().count() * std::int64_t{86400};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u%c%02lld:%02lld:%02lld", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), trenner,
                  static_cast<long long>(imTag / 3600), static_cast<long long>(imTag / 60 % 60),
                  static_cast<long long>(imTag % 60));
    std::string t = text;
    if (const auto ms = static_cast<long long>(std::lround((unix - ganz) * 1000)); ms > 0 && ms < 1000) {
        std::snprintf(text, sizeof text, ".%03lld", ms);
        t += text;
    }
    return t;
}

}  // namespace Hoeren

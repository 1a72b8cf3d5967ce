/*
 * Converts between Unix seconds and UTC text with the calendar of std::chrono, so no time zone
 * setting plays a part. Reading takes two steps: zerlege walks pattern and text side by side and
 * collects the digits of each field, then unix turns the fields into seconds through unixSekunde,
 * which refuses dates that do not exist. leseUtc and findeUtc share these steps and differ in how
 * much of the text must fit. utcText goes the other way on its own.
 */
#include "Utc.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace Hoeren {

std::optional<std::int64_t> unixSekunde(int jahr, int monat, int tag, int stunde, int minute, int sekunde) {
    using namespace std::chrono;
    const year_month_day datum{year{jahr}, month{static_cast<unsigned>(monat)}, day{static_cast<unsigned>(tag)}};
    // ok() knows month lengths and leap years, so 2025-02-29 ends here; a leap second (:60) is
    // refused too.
    if (!datum.ok() || stunde < 0 || stunde > 23 || minute < 0 || minute > 59 || sekunde < 0 || sekunde > 59)
        return std::nullopt;
    return sys_days{datum}.time_since_epoch().count() * std::int64_t{86400} + stunde * 3600 + minute * 60 + sekunde;
}

std::string utcText(double unix, char trenner) {
    using namespace std::chrono;
    const double ganz = std::floor(unix);
    const auto s = static_cast<std::int64_t>(ganz);
    // Integer division truncates towards zero, so negative seconds are first moved down to get the
    // floor: s = -1 gives -86400 / 86400 = day -1, and imTag becomes 86399, which is 23:59:59 on
    // 1969-12-31.
    const sys_days tage{days{(s >= 0 ? s : s - 86399) / 86400}};
    const year_month_day d{tage};
    const std::int64_t imTag = s - tage.time_since_epoch().count() * std::int64_t{86400};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u%c%02lld:%02lld:%02lld", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), trenner,
                  static_cast<long long>(imTag / 3600), static_cast<long long>(imTag / 60 % 60),
                  static_cast<long long>(imTag % 60));
    std::string t = text;
    // Because ganz is a floor, the fraction is not negative before 1970 either: -0.25 is second -1
    // plus 750 ms.
    if (const auto ms = static_cast<long long>(std::lround((unix - ganz) * 1000)); ms > 0 && ms < 1000) {
        std::snprintf(text, sizeof text, ".%03lld", ms);
        t += text;
    }
    return t;
}

namespace {

constexpr std::string_view kFelder = "YMDhms";  // the pattern's letters, in the order of unixSekunde's arguments
constexpr std::size_t kBruchStellen = 6;        // microseconds

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// What a text holds where it has the pattern's shape from its start on.
struct Teile {
    std::array<int, 6> wert{};
    // Digits read for each field, indexed like wert; unix needs the count to tell "YY" from
    // "YYYY".
    std::array<int, 6> stellen{};
    double bruch = 0;
    std::size_t laenge = 0;  // characters of the text it took
};

std::optional<Teile> zerlege(std::string_view text, std::string_view muster) {
    Teile t;
    std::size_t i = 0;
    for (const char p : muster) {
        if (p == 'f') {
            if (i >= text.size() || text[i] != '.') continue;  // left off
            std::size_t n = 0;
            double teil = 1;
            // teil is the weight of the current digit: ".25" adds 0.1 × 2, then 0.01 × 5.
            for (++i; i < text.size() && ziffer(text[i]); ++i, ++n) t.bruch += (teil /= 10) * (text[i] - '0');
            if (n < 1 || n > kBruchStellen) return std::nullopt;
            continue;
        }
        if (i >= text.size()) return std::nullopt;
        // The search is case-sensitive: 'M' is the month, 'm' the minute, and letters such as 'T'
        // or 'Z' fall through to the literal comparison.
        const std::size_t feld = kFelder.find(p);
        if (feld == std::string_view::npos) {
            if (text[i++] != p) return std::nullopt;
            continue;
        }
        if (!ziffer(text[i])) return std::nullopt;
        t.wert[feld] = t.wert[feld] * 10 + (text[i++] - '0');
        ++t.stellen[feld];
    }
    t.laenge = i;
    return t;
}

std::optional<double> unix(const Teile& t) {
    const int jahr = t.stellen[0] == 2 ? 2000 + t.wert[0] : t.wert[0];
    const auto s = unixSekunde(jahr, t.wert[1], t.wert[2], t.wert[3], t.wert[4], t.wert[5]);
    if (!s) return std::nullopt;
    return static_cast<double>(*s) + t.bruch;
}

}  // namespace

std::optional<double> leseUtc(std::string_view text, std::string_view muster) {
    const auto t = zerlege(text, muster);
    // zerlege stops where the pattern ends, so text left over has to be caught here.
    if (!t || t->laenge != text.size()) return std::nullopt;
    return unix(*t);
}

std::optional<double> findeUtc(std::string_view text, std::string_view muster) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && ziffer(text[i - 1])) continue;
        const auto t = zerlege(text.substr(i), muster);
        // Digits right after the match mean it was cut out of a longer run, so the search moves
        // on.
        if (!t || (i + t->laenge < text.size() && ziffer(text[i + t->laenge]))) continue;
        return unix(*t);
    }
    return std::nullopt;
}

}  // namespace Hoeren

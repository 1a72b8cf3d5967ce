// The words of rigctld's and rotctld's replies, read the same whatever locale the program runs
// in (the daemons write C-locale numbers; strtod would read them with the user's decimal comma).
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace radio {

inline std::string_view getrimmt(std::string_view z) {
    while (!z.empty() && (z.front() == ' ' || z.front() == '\t')) z.remove_prefix(1);
    while (!z.empty() && (z.back() == ' ' || z.back() == '\t')) z.remove_suffix(1);
    return z;
}

// The whole text a finite number, nothing else around it.
inline std::optional<double> zahl(std::string_view z) {
    z = getrimmt(z);
    double d = 0;
    const auto [ende, fehler] = std::from_chars(z.data(), z.data() + z.size(), d);
    if (z.empty() || fehler != std::errc() || ende != z.data() + z.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// "RPRT n", the end of a set command's reply and of any failed command's: n, 0 for success.
inline std::optional<int> rprt(std::string_view z) {
    z = getrimmt(z);
    if (z.substr(0, 5) != "RPRT ") return std::nullopt;
    const auto n = zahl(z.substr(5));
    if (!n || *n != std::floor(*n) || std::fabs(*n) > 1000) return std::nullopt;
    return static_cast<int>(*n);
}

inline std::string zahlText(double d) {
    char puffer[32];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, d, std::chars_format::fixed, 2);
    return fehler == std::errc() ? std::string(puffer, ende) : std::string("0");
}

}  // namespace radio

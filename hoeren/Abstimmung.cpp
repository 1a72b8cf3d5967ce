/*
 * Turns a dial frequency and mode into the band and audio range to search. The mode is first
 * reduced to how it maps radio offset to tone; then the first band whose beacon lies within that
 * mode's reach decides the result, and later bands are not tried.
 */
#include "Abstimmung.h"

#include "scene/Baken.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Hoeren {

namespace {

enum class Art { Usb, Lsb, Cw, CwR, Andere };

Art artDes(std::string_view mode) {
    std::string m;
    // The cast keeps toupper defined for bytes above 127 where char is signed.
    for (char c : mode) m += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m == "USB") return Art::Usb;
    if (m == "LSB") return Art::Lsb;
    if (m == "CW") return Art::Cw;
    if (m == "CWR" || m == "CW-R") return Art::CwR;
    return Art::Andere;
}

}  // namespace

std::optional<Hoerziel> zielAmFunkgeraet(std::int64_t frequenz, std::string_view mode, double cwTon) {
    const Art art = artDes(mode);
    if (art == Art::Andere) return std::nullopt;
    for (int band = 0; band < static_cast<int>(KonstVar::kBaender.size()); ++band) {
        // The beacon's distance above the dial, Hz.
        const auto ab = static_cast<double>(KonstVar::kBaender[static_cast<std::size_t>(band)].frequenz - frequenz);
        double ton = 0;
        switch (art) {
        case Art::Usb:
            if (ab < kDurchlassVon || ab > kDurchlassBis) continue;
            ton = ab;
            break;
        case Art::Lsb:
            if (-ab < kDurchlassVon || -ab > kDurchlassBis) continue;
            ton = -ab;
            break;
        case Art::Cw:
        case Art::CwR:
            if (std::abs(ab) > kCwDurchlass) continue;
            // At a 600 Hz pitch, a beacon 400 Hz above the dial gives 1000 Hz in CW but 200 Hz in
            // CWR, which the check below rejects.
            ton = art == Art::Cw ? cwTon + ab : cwTon - ab;
            break;
        case Art::Andere:
            return std::nullopt;
        }
        // A tone the sideband filter takes away, or the image side of the carrier, is not heard.
        if (ton < kDurchlassVon || ton > kDurchlassBis) return std::nullopt;
        // Near an edge the range is lopsided: a 400 Hz tone gives 300 to 650.
        return Hoerziel{band, Suchbereich{std::max(kDurchlassVon, ton - kTonSpanne), std::min(kDurchlassBis, ton + kTonSpanne)}};
    }
    return std::nullopt;
}

}  // namespace Hoeren

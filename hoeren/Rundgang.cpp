/*
 * Chooses each slot's band from a table of last-listened slots, which the listener's reports then
 * update, so a pair that was missed keeps its old time and its priority.
 */
#include "Rundgang.h"

#include "Lauscher.h"
#include "scene/Baken.h"

namespace Hoeren {

std::optional<int> rundgangBand(std::int64_t slot, const Zuletzt& zuletzt, Baender baender) {
    const int sek = KonstVar::zyklusSekunde(slot);
    std::optional<int> wahl;
    std::optional<std::int64_t> wahlZuletzt;
    for (int band = 0; band < static_cast<int>(baender.size()); ++band) {
        if (!baender.test(static_cast<std::size_t>(band))) continue;
        const auto& z = zuletzt[static_cast<std::size_t>(KonstVar::bakeAufBand(sek, band))][static_cast<std::size_t>(band)];
        // Never listened to is longest; strictly longer replaces, so ties stay with the lower band.
        const bool laenger = !wahl || (wahlZuletzt && (!z || *z < *wahlZuletzt));
        if (laenger) {
            wahl = band;
            // Empty here means the chosen pair was never listened to, and no later band can
            // displace it; otherwise, with times 100 then 40, the second band wins.
            wahlZuletzt = z;
        }
    }
    return wahl;
}

void Rundgang::gelauscht(std::int64_t slot, int band) {
    if (band < 0 || band >= static_cast<int>(KonstVar::kBaender.size())) return;
    auto& z = zuletzt_[static_cast<std::size_t>(KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), band))][static_cast<std::size_t>(band)];
    // Only a later slot replaces the entry, so reports arriving late or twice cannot turn it back.
    if (!z || *z < slot) z = slot;
}

void Rundgang::nimm(const Lauschbericht& bericht) {
    if (bericht.gelauscht()) gelauscht(bericht.slot, bericht.befund.band);
}

}  // namespace Hoeren

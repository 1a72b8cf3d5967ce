#include "Uhrvergleich.h"

#include "Statistik.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Hoeren {

double laufzeitMs(const KonstVar::Standort& von, int bake) {
    return KonstVar::peilungZurBake(von, bake).km / kLichtKmProMs;
}

void Uhrvergleich::nimmSpaet(std::int64_t slot, int bake, double spaetMs) {
    if (!std::isfinite(spaetMs)) return;
    eintraege_.push_back({slot, bake, spaetMs});
    const std::int64_t neuester = std::max_element(eintraege_.begin(), eintraege_.end(), [](const auto& a, const auto& b) {
                                      return a.slot < b.slot;
                                  })->slot;
    std::erase_if(eintraege_, [&](const Eintrag& e) { return static_cast<double>(neuester - e.slot) >= kUhrFenster; });
    while (eintraege_.size() > kUhrHoechstens) eintraege_.pop_front();
}

void Uhrvergleich::nimm(const Befund& b) {
    if (!b.gehoert || !(b.evidenz >= kUhrEvidenz) || b.bake < 0 || b.bake >= 18) return;
    nimmSpaet(b.slot, b.bake, b.verzugMs - laufzeitMs(standort_, b.bake));
}

std::optional<Uhrabweichung> Uhrvergleich::ergebnis() const {
    std::set<int> baken;
    std::vector<double> spaet;
    for (const auto& e : eintraege_) {
        baken.insert(e.bake);
        spaet.push_back(e.spaetMs);
    }
    if (spaet.size() < kUhrMindestSlots || static_cast<int>(baken.size()) < kUhrMindestBaken) return std::nullopt;
    Uhrabweichung a;
    // The spread untouched by a few slots heard over the long path or matched with the wrong
    // timing.
    const Lage l = lage(spaet);
    a.vorMs = l.mitte;
    a.streuungMs = l.streuung;
    a.slotZahl = static_cast<int>(spaet.size());
    a.baken = static_cast<int>(baken.size());
    return a;
}

std::string uhrText(const Uhrabweichung& a, const std::function<std::string(const char*)>& uebersetze) {
    const long ms = std::lround(a.vorMs);
    const char* muster = ms > 0   ? "Die Baken sagen: die Uhr geht %1 ms vor (± %2 ms, %3 Baken)"
                         : ms < 0 ? "Die Baken sagen: die Uhr geht %1 ms nach (± %2 ms, %3 Baken)"
                                  : "Die Baken sagen: die Uhr geht richtig (± %2 ms, %3 Baken)";
    std::string text = uebersetze ? uebersetze(muster) : std::string(muster);
    const std::string werte[] = {std::to_string(std::labs(ms)), std::to_string(std::lround(a.streuungMs)), std::to_string(a.baken)};
    for (int n = 0; n < 3; ++n)
        if (const auto stelle = text.find("%" + std::to_string(n + 1)); stelle != std::string::npos) text.replace(stelle, 2, werte[n]);
    return text;
}

}  // namespace Hoeren

/*
 * Collects what each slot says about the computer's clock and condenses it into one statement,
 * which is then put into words. Heard slots with strong evidence give a delay in ms, slots with
 * another beacon give an offset in whole slots, and every recent heard slot counts against the
 * latter. Old entries are dropped by their distance from the latest slot given, not by the current
 * time, so each new slot has to move that mark before anything is stored. The coarse explanations
 * are tried before the fine one, because a delay in ms means little when the clock is off by more
 * than the search covers.
 */
#include "Uhrvergleich.h"

#include "Erkenner.h"
#include "Statistik.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace Hoeren {

double laufzeitMs(const KonstVar::Standort& von, int bake) {
    return KonstVar::peilungZurBake(von, bake).km / kLichtKmProMs;
}

// Tries the 18 offsets from -8 to 9 until the band's schedule yields the beacon. 0 also comes back
// when none fits, so the caller drops that slot just like a scheduled one.
int slotVersatz(std::int64_t slot, int band, int fremd) {
    // Each band carries all 18 beacons once a cycle: exactly one offset of the cycle fits.
    for (int d = -8; d <= 9; ++d)
        if (KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot + std::int64_t{KonstVar::kSlotDauer} * d), band) == fremd) return d;
    return 0;
}

void Uhrvergleich::neuerSlot(std::int64_t slot) {
    // A slot that arrives out of order never moves the mark back. Its own age is then checked
    // where it is stored, since the pruning here is already done.
    neuester_ = std::max(neuester_, slot);
    const auto aelter = [this](double fenster) {
        return [this, fenster](const auto& e) { return static_cast<double>(neuester_ - e.slot) >= fenster; };
    };
    std::erase_if(eintraege_, aelter(kUhrFenster));
    std::erase_if(fremde_, aelter(kUhrSprungFenster));
    std::erase_if(gehoerte_, [this](std::int64_t s) { return static_cast<double>(neuester_ - s) >= kUhrSprungFenster; });
}

void Uhrvergleich::nimmEintrag(const Eintrag& e) {
    // An infinite or NaN delay would spoil the centre and spread taken over all entries.
    if (!std::isfinite(e.spaetMs) || static_cast<double>(neuester_ - e.slot) >= kUhrFenster) return;
    eintraege_.push_back(e);
    while (eintraege_.size() > kUhrHoechstens) eintraege_.pop_front();
}

void Uhrvergleich::nimmSpaet(std::int64_t slot, int bake, double spaetMs) {
    neuerSlot(slot);
    // The unknown raw delay fails both edge comparisons in amRand(), so such an entry counts among
    // the recent slots there but never as one at an edge.
    nimmEintrag({slot, bake, spaetMs, kKeinWert});
}

void Uhrvergleich::nimm(const Befund& b) {
    if (b.bake < 0 || b.bake >= 18 || b.band < 0 || b.band >= 5) return;
    neuerSlot(b.slot);
    const bool jung = static_cast<double>(neuester_ - b.slot) < kUhrSprungFenster;
    if (b.gehoert) {
        // Counted whatever its evidence: even a weakly heard scheduled beacon contradicts a clock
        // that is whole slots off.
        if (jung) gehoerte_.push_back(b.slot);
        // Without a place the path's delay (3 to 67 ms) stays in, and the line says so.
        if (b.evidenz >= kUhrEvidenz && std::isfinite(b.verzugMs))
            nimmEintrag({b.slot, b.bake, b.verzugMs - (standort_ ? laufzeitMs(*standort_, b.bake) : 0), b.verzugMs});
        return;
    }
    if (!jung || b.fremdeBake < 0 || b.fremdeBake >= 18 || !std::isfinite(b.fremdVerzugMs)) return;
    const int d = slotVersatz(b.slot, b.band, b.fremdeBake);
    if (d == 0) return;  // the scheduled beacon itself: nothing foreign about it
    // The beacon of the slot d slots on keyed here: by the beacons' time this slot is d slots
    // later than by the computer's, and the keying began fremdVerzugMs after its boundary.
    const double laufzeit = standort_ ? laufzeitMs(*standort_, b.fremdeBake) : 0;
    // With d = 2, a delay of 150 ms and a path of 50 ms this gives 0.1 - 20 = -19.9 s: the clock
    // is behind.
    fremde_.push_back({b.slot, b.fremdeBake, d, (b.fremdVerzugMs - laufzeit) / 1000 - KonstVar::kSlotDauer * d});
}

std::optional<Uhrabweichung> Uhrvergleich::ganzeSlots() const {
    std::map<int, std::vector<const Fremd*>> nachVersatz;
    for (const Fremd& f : fremde_) nachVersatz[f.versatz].push_back(&f);
    // Which group wins a tie does not matter: the other one then counts fully against it, and the
    // majority test below fails.
    const auto meiste = std::max_element(nachVersatz.begin(), nachVersatz.end(),
                                         [](const auto& x, const auto& y) { return x.second.size() < y.second.size(); });
    if (meiste == nachVersatz.end()) return std::nullopt;
    const std::vector<const Fremd*>& einig = meiste->second;
    std::set<int> baken;
    std::vector<double> vor;
    for (const Fremd* f : einig) {
        baken.insert(f->bake);
        vor.push_back(f->vorS);
    }
    // A single beacon a slot off is its own controller's fault, not the computer's clock.
    const std::size_t dagegen = gehoerte_.size() + (fremde_.size() - einig.size());
    // Five agreeing slots against three heard and one with another offset pass; four against the
    // same four do not.
    if (einig.size() < kUhrMindestSlots || static_cast<int>(baken.size()) < kUhrMindestBaken || einig.size() <= dagegen)
        return std::nullopt;
    Uhrabweichung a;
    a.aussage = Uhraussage::GanzeSlots;
    // Rounded to whole seconds but kept in ms: -19.9 becomes -20000.
    a.vorMs = 1000 * std::round(lage(vor).mitte);
    a.slotZahl = static_cast<int>(einig.size());
    a.baken = static_cast<int>(baken.size());
    return a;
}

// Whether a slot lies at the edge is decided by the raw delay, as the search's limits apply to
// that; the amount reported comes from the delay less its path.
std::optional<Uhrabweichung> Uhrvergleich::amRand() const {
    struct Rand {
        bool (*liegt)(double verzugMs);
        double vorzeichen;
    };
    // Late beacons: the clock ahead; early ones: behind.
    static constexpr std::array<Rand, 2> kRaender{{
        {[](double v) { return v >= kVerzugMax * 1000 - kSuchrandMs; }, 1},
        {[](double v) { return v <= kVerzugMin * 1000 + kSuchrandMs; }, -1},
    }};
    // All strong slots in the shorter window, at an edge or not: the base for the majority below.
    std::size_t juengste = 0;
    for (const Eintrag& e : eintraege_) juengste += static_cast<double>(neuester_ - e.slot) < kUhrSprungFenster;
    for (const Rand& r : kRaender) {
        std::set<int> baken;
        std::size_t n = 0;
        double kleinste = INFINITY;
        for (const Eintrag& e : eintraege_) {
            if (static_cast<double>(neuester_ - e.slot) >= kUhrSprungFenster || !r.liegt(e.verzugMs)) continue;
            ++n;
            baken.insert(e.bake);
            kleinste = std::min(kleinste, std::fabs(e.spaetMs));
        }
        // More than half must lie at this edge: 6 of 10 will do, 5 will not.
        if (n < kUhrMindestSlots || static_cast<int>(baken.size()) < kUhrMindestBaken || 2 * n <= juengste) continue;
        Uhrabweichung a;
        a.aussage = Uhraussage::Mindestens;
        // The least of them after its path's delay, down to whole 100 ms: "at least" stays true.
        a.vorMs = r.vorzeichen * 100 * std::floor(kleinste / 100);
        a.slotZahl = static_cast<int>(n);
        a.baken = static_cast<int>(baken.size());
        return a;
    }
    return std::nullopt;
}

std::optional<Uhrabweichung> Uhrvergleich::ergebnis() const {
    if (auto a = ganzeSlots()) return a;
    if (auto a = amRand()) return a;
    std::set<int> baken;
    std::vector<double> spaet;
    for (const auto& e : eintraege_) {
        baken.insert(e.bake);
        spaet.push_back(e.spaetMs);
    }
    // Counts the strong slots of the whole hour, not just those of the shorter window used above.
    if (spaet.size() < kUhrMindestSlots || static_cast<int>(baken.size()) < kUhrMindestBaken) return std::nullopt;
    Uhrabweichung a;
    // The spread untouched by a few slots heard over the long path or matched with the wrong
    // timing.
    const Lage l = lage(spaet);
    a.vorMs = l.mitte;
    a.streuungMs = l.streuung;
    a.slotZahl = static_cast<int>(spaet.size());
    a.baken = static_cast<int>(baken.size());
    a.ohneLaufzeit = !standort_;
    return a;
}

std::string uhrText(const Uhrabweichung& a, const std::function<std::string(const char*)>& uebersetze) {
    // %1 the amount, %2 the spread, %3 the beacons.
    struct Muster {
        const char* vor;
        const char* nach;
    };
    // Indexed by the value of Uhraussage, so the order here must follow the enumerators.
    static constexpr std::array<Muster, 3> kMuster{{
        // Genau
        {"Die Baken sagen: die Uhr geht %1 ms vor (± %2 ms, %3 Baken)", "Die Baken sagen: die Uhr geht %1 ms nach (± %2 ms, %3 Baken)"},
        // Mindestens
        {"Die Baken sagen: die Uhr geht mindestens %1 ms vor (%3 Baken)", "Die Baken sagen: die Uhr geht mindestens %1 ms nach (%3 Baken)"},
        // GanzeSlots
        {"Die Baken sagen: die Uhr geht etwa %1 s vor (%3 Baken)", "Die Baken sagen: die Uhr geht etwa %1 s nach (%3 Baken)"},
    }};
    static constexpr Muster kOhneOrt{"Die Baken sagen: die Uhr geht %1 ms vor (± %2 ms, %3 Baken; ohne Standort, die Laufzeit nicht abgezogen)",
                                     "Die Baken sagen: die Uhr geht %1 ms nach (± %2 ms, %3 Baken; ohne Standort, die Laufzeit nicht abgezogen)"};
    // Rounded to the unit shown before the sign is looked at, so -0.4 ms reads as a correct clock,
    // not as 0 ms behind.
    const long betrag = std::lround(a.aussage == Uhraussage::GanzeSlots ? a.vorMs / 1000 : a.vorMs);
    const bool ohneOrt = a.ohneLaufzeit && a.aussage == Uhraussage::Genau;
    const Muster& m = ohneOrt ? kOhneOrt : kMuster[static_cast<std::size_t>(a.aussage)];
    const char* richtig = ohneOrt ? "Die Baken sagen: die Uhr geht richtig (± %2 ms, %3 Baken; ohne Standort, die Laufzeit nicht abgezogen)"
                                  : "Die Baken sagen: die Uhr geht richtig (± %2 ms, %3 Baken)";
    const char* muster = betrag > 0 ? m.vor : betrag < 0 ? m.nach : richtig;
    // The German pattern itself is what the translation is looked up by, so changing its wording
    // here also changes that key.
    std::string text = uebersetze ? uebersetze(muster) : std::string(muster);
    const std::string werte[] = {std::to_string(std::labs(betrag)), std::to_string(std::lround(a.streuungMs)), std::to_string(a.baken)};
    // Placeholders are found by number, so a translation may reorder them, and one that a pattern
    // lacks, such as %2 without a spread, is passed over. Only the first occurrence of each is
    // filled.
    for (int n = 0; n < 3; ++n)
        if (const auto stelle = text.find("%" + std::to_string(n + 1)); stelle != std::string::npos) text.replace(stelle, 2, werte[n]);
    return text;
}

}  // namespace Hoeren

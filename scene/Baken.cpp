/*
 * Turns the beacon tables and the three-minute schedule into answers: who is on which band and how
 * long until then, which entry a name, frequency or call sign means, and which way and how far a
 * beacon lies. The searches walk their table and return nothing without a match. For a bearing, a
 * locator becomes the centre of its square, two such places a great circle, and only the finished
 * angle is rounded to degrees and kilometres. Nothing is kept between calls, and beacon and band
 * indices are taken unchecked.
 */
#include "Baken.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KonstVar {

namespace {
constexpr double kErdradiusKm = 6371.0;  // mean radius of the earth taken as a sphere
constexpr double kRad = std::numbers::pi / 180.0;

// A row with an empty call or country, or a locator of another length, stops the build.
constexpr bool locatorsGueltig() {
    for (const BakenZeile& b : kBaken)
        if (b.locator.size() != 6 || b.rufzeichen.empty() || b.land.empty()) return false;
    return true;
}
static_assert(locatorsGueltig(), "every beacon needs a call, a country and a six-character locator");

char gross(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One pair of a locator: letters from 'A' to last, or digits.
bool buchstabenPaar(char a, char b, char letzter, int& x, int& y) {
    a = gross(a);
    b = gross(b);
    if (a < 'A' || a > letzter || b < 'A' || b > letzter) return false;
    x = a - 'A';
    y = b - 'A';
    return true;
}
bool ziffernPaar(char a, char b, int& x, int& y) {
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    x = a - '0';
    y = b - '0';
    return true;
}
}  // namespace

std::optional<int> bandDerBake(int zyklusSek, int bake) {
    for (int band = 0; band < 5; ++band)
        if (bakeAufBand(zyklusSek, band) == bake) return band;
    return std::nullopt;
}

int sekundenBis(int zyklusSek, int bake, int band) {
    const int slot = zyklusSek / kSlotDauer;
    const int sendeSlot = (bake + band) % 18;
    // Beacon 3 on band 2 sends in slot 5, from second 50. At 45 the wait is 5; at 60 it is -10, so
    // 170 in the next cycle; at 55 the slot is its own, and without this test the wait would come
    // out as 175.
    if (slot == sendeSlot) return 0;
    const int warten = (sendeSlot * kSlotDauer - zyklusSek) % kZyklus;
    return warten < 0 ? warten + kZyklus : warten;
}

std::optional<int> bandMitName(std::string_view name) {
    std::string ohne;
    for (char c : name)
        if (c != ' ') ohne += static_cast<char>(c == 'M' ? 'm' : c);
    for (std::size_t b = 0; b < kBaender.size(); ++b)
        if (bandKurzname(static_cast<int>(b)) == ohne) return static_cast<int>(b);
    return std::nullopt;
}

std::string bandKurzname(int band) {
    std::string name(kBaender[static_cast<std::size_t>(band)].name);
    // Every name in kBaender has exactly one space; without one, find would give npos and erase
    // would throw.
    return name.erase(name.find(' '), 1);
}

std::optional<int> bandBei(std::int64_t frequenz) {
    // Compared, not subtracted: any 64-bit value a radio reports is safe.
    for (std::size_t band = 0; band < kBaender.size(); ++band) {
        const std::int64_t mitte = kBaender[band].frequenz;
        if (frequenz >= mitte - 1000 && frequenz <= mitte + 1000) return static_cast<int>(band);
    }
    return std::nullopt;
}

std::optional<int> bakeMitRufzeichen(std::string_view rufzeichen) {
    for (std::size_t i = 0; i < kBaken.size(); ++i) {
        const std::string_view r = kBaken[i].rufzeichen;
        // Equal lengths first, so that k is a valid index into both; only the asked call is raised
        // to capitals, so the table's must be written in them.
        if (r.size() != rufzeichen.size()) continue;
        bool gleich = true;
        for (std::size_t k = 0; k < r.size() && gleich; ++k) gleich = gross(rufzeichen[k]) == r[k];
        if (gleich) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<Standort> leseLocator(std::string_view loc) {
    if (loc.size() != 4 && loc.size() != 6 && loc.size() != 8) return std::nullopt;
    int x = 0, y = 0;
    // Field 20° × 10°, square 2° × 1°, subsquare 5' × 2.5', extended square 30" × 15".
    if (!buchstabenPaar(loc[0], loc[1], 'R', x, y)) return std::nullopt;
    // The south-west corner, moved by each pair. JO62: J is 9 and O is 14, giving 0° and 50°; the
    // digits add 12° and 2°, and half a 2° × 1° square makes the centre 13° east, 52.5° north.
    double laenge = -180.0 + 20.0 * x, breite = -90.0 + 10.0 * y;
    double dLaenge = 20.0, dBreite = 10.0;
    if (!ziffernPaar(loc[2], loc[3], x, y)) return std::nullopt;
    dLaenge /= 10.0;
    dBreite /= 10.0;
    laenge += dLaenge * x;
    breite += dBreite * y;
    if (loc.size() >= 6) {
        if (!buchstabenPaar(loc[4], loc[5], 'X', x, y)) return std::nullopt;
        dLaenge /= 24.0;
        dBreite /= 24.0;
        laenge += dLaenge * x;
        breite += dBreite * y;
    }
    if (loc.size() == 8) {
        if (!ziffernPaar(loc[6], loc[7], x, y)) return std::nullopt;
        dLaenge /= 10.0;
        dBreite /= 10.0;
        laenge += dLaenge * x;
        breite += dBreite * y;
    }
    return Standort{breite + dBreite / 2.0, laenge + dLaenge / 2.0};
}

namespace {
struct Grosskreis {
    double grad = 0;     // initial bearing, 0 ≤ grad < 360
    double winkel = 0;   // central angle, radians
};
Grosskreis grosskreis(const Standort& von, const Standort& nach) {
    const double p1 = von.breite * kRad, p2 = nach.breite * kRad;
    const double dl = (nach.laenge - von.laenge) * kRad;
    // Haversine: well conditioned for near and far places alike.
    const double h = std::sin((p2 - p1) / 2) * std::sin((p2 - p1) / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    Grosskreis g;
    // Rounding can lift h just above 1 for opposite places, where asin would give NaN.
    g.winkel = 2.0 * std::asin(std::sqrt(std::min(1.0, h)));
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    // From a place to itself there is no direction: 0, not the sign of a rounding remainder
    // (fused multiply-add on arm64 leaves x a tiny negative, which atan2 reads as south).
    g.grad = h == 0.0 ? 0.0 : std::atan2(y, x) / kRad;
    if (g.grad < 0) g.grad += 360.0;
    return g;
}
Peilung gerundet(double grad, double winkel) {
    Peilung p;
    // 359.6 rounds to 360, which the remainder turns into 0.
    p.grad = static_cast<int>(std::lround(grad)) % 360;
    p.km = static_cast<int>(std::lround(winkel * kErdradiusKm));
    return p;
}
}  // namespace

Peilung peilung(const Standort& von, const Standort& nach) {
    const Grosskreis g = grosskreis(von, nach);
    return gerundet(g.grad, g.winkel);
}

Peilung langerWeg(const Standort& von, const Standort& nach) {
    const Grosskreis g = grosskreis(von, nach);
    // 270° becomes 450° and then 90°; 1000 km the short way leave 39030 of the 40030 km round the
    // sphere.
    return gerundet(std::fmod(g.grad + 180.0, 360.0), 2.0 * std::numbers::pi - g.winkel);
}

Peilung peilungZurBake(const Standort& von, int bake, bool lang) {
    const auto ziel = leseLocator(kBaken[static_cast<std::size_t>(bake)].locator);
    // The table's locators are checked above.
    return lang ? langerWeg(von, *ziel) : peilung(von, *ziel);
}

int entfernung(int km, bool meilen) {
    // km is already whole; 100 km give 62.14, so 62 miles.
    return meilen ? static_cast<int>(std::lround(km / 1.609344)) : km;
}

}  // namespace KonstVar

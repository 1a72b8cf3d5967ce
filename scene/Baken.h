// The beacon network as data: the 18 beacons in dial order, the five bands, the schedule, and
// where each beacon lies as seen from the user's Maidenhead locator. Pure functions, no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KonstVar {

struct BakenZeile {
    std::string_view rufzeichen;
    std::string_view ort;
    std::string_view land;
    std::string_view locator;  // as the network publishes it
};
// Index 0..17 = dial position 1..18; the labels follow the same order.
inline constexpr std::array<BakenZeile, 18> kBaken{{
    // call      place            country             locator
    { "4U1UN",  "New York",      "United Nations",   "FN30as" },
    { "VE8AT",  "Inuvik",        "Canada",           "CP38gh" },
    { "W6WX",   "Mt. Umunhum",   "USA",              "CM97bd" },
    { "KH6RS",  "Maui",          "Hawaii",           "BL10ts" },
    { "ZL6B",   "Masterton",     "New Zealand",      "RE78tw" },
    { "VK6RBP", "Roleystone",    "Australia",        "OF87av" },
    { "JA2IGY", "Mt. Asama",     "Japan",            "PM84jk" },
    { "RR9O",   "Novosibirsk",   "Russia",           "NO14kx" },
    { "VR2B",   "Hong Kong",     "China",            "OL72bg" },
    { "4S7B",   "Colombo",       "Sri Lanka",        "MJ96wv" },
    { "ZS6DN",  "Pretoria",      "South Africa",     "KG33xi" },
    { "5Z4B",   "Kariobangi",    "Kenya",            "KI88hr" },
    { "4X6TU",  "Tel Aviv",      "Israel",           "KM72jb" },
    { "OH2B",   "Lohja",         "Finland",          "KP20eh" },
    { "CS3B",   "São Jorge",     "Madeira",          "IM12jt" },
    { "LU4AA",  "Buenos Aires",  "Argentina",        "GF05tj" },
    { "OA4B",   "Lima",          "Peru",             "FH17mw" },
    { "YV5B",   "Caracas",       "Venezuela",        "FK60nd" },
}};

struct BandZeile {
    std::string_view name;  // as the hands and the legend say it, with the unit
    std::int64_t frequenz;  // Hz
};
// Index 0..4 = 20 m … 10 m, the order of the hands.
inline constexpr std::array<BandZeile, 5> kBaender{{
    // band    frequency, Hz
    { "20 m",  14'100'000 },
    { "17 m",  18'110'000 },
    { "15 m",  21'150'000 },
    { "12 m",  24'930'000 },
    { "10 m",  28'200'000 },
}};

// The cycle: 18 slots of 10 s, starting at every minute divisible by 3 (UTC and every real time
// zone agree on that, all of them being whole quarter hours off UTC).
inline constexpr int kZyklus = 180;
inline constexpr int kSlotDauer = 10;

// The second of the three-minute cycle, 0..179, of a Unix time.
constexpr int zyklusSekunde(std::int64_t unixSekunde) {
    const auto s = static_cast<int>(unixSekunde % kZyklus);
    return s < 0 ? s + kZyklus : s;
}
// The second of the cycle from a minute and second of the clock.
constexpr int zyklusSekunde(int minute, int sekunde) { return (minute % 3) * 60 + sekunde; }

// The beacon (0..17) on band 0..4 at a second of the cycle: band b carries (slot − b) mod 18.
constexpr int bakeAufBand(int zyklusSek, int band) {
    const int b = (zyklusSek / kSlotDauer - band) % 18;
    return b < 0 ? b + 18 : b;
}
// The band (0..4) on which a beacon is on the air at a second of the cycle, if any.
std::optional<int> bandDerBake(int zyklusSek, int bake);
// Seconds until the beacon is next on the band: 0 while it is on it now.
int sekundenBis(int zyklusSek, int bake, int band);
// The band written "15m", "15 m" or "15M", if any.
std::optional<int> bandMitName(std::string_view name);
// The band as the command line writes it: "15m".
std::string bandKurzname(int band);
// The band whose beacon frequency lies within 1 kHz of the frequency, if any.
std::optional<int> bandBei(std::int64_t frequenz);
// The beacon whose call sign this is (any case), if any.
std::optional<int> bakeMitRufzeichen(std::string_view rufzeichen);

// ---- The place ---------------------------------------------------------------------------
struct Standort {
    double breite = 0;  // degrees, north positive
    double laenge = 0;  // degrees, east positive
};
// The centre of a Maidenhead locator of 4, 6 or 8 characters, any case; nothing for anything else.
std::optional<Standort> leseLocator(std::string_view locator);
// What the user is told when a locator is refused.
inline constexpr std::string_view kLocatorHinweis =
    "a Maidenhead locator has 4, 6 or 8 characters, e.g. JO62, JO62qm or JO62qm15";

struct Peilung {
    int grad = 0;  // bearing, degrees true, 0..359
    int km = 0;
};
// Great circle from one place to another on a sphere of 6371 km (the mean earth radius; the
// ellipsoid would change distances by up to 0.5 %, less than a locator square spans).
Peilung peilung(const Standort& von, const Standort& nach);
// The same the long way round: the opposite bearing, the rest of the great circle.
Peilung langerWeg(const Standort& von, const Standort& nach);
// From the user's place to a beacon's, the short or the long way.
Peilung peilungZurBake(const Standort& von, int bake, bool lang = false);
// Kilometres or whole statute miles.
int entfernung(int km, bool meilen);


}  // namespace KonstVar

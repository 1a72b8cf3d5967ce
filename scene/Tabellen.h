// The scene's data, one table each: palette, credit texts, base layout values, title, the 49
// labels, the five hands, the two readouts and the month names. The builders below turn them
// into scene objects; baueSzene (Szene.h) calls them in the order they are declared.
#pragma once

#include "KonstVar.h"
#include "Objekte.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace KonstVar {

// ---- Palette ---------------------------------------------------------------------------
inline constexpr TColor kRot = vcl::clRed;           // $0000FF
inline constexpr TColor kGelb = vcl::clYellow;       // $00FFFF
inline constexpr TColor kHellrot = 0x8080FF;         // light red, no named constant
inline constexpr TColor kSilber = vcl::clSilver;     // $C0C0C0
inline constexpr TColor kRosa = 0xFFC0FF;            // light pink: red 255, green 192, blue 255
inline constexpr TColor kLimone = vcl::clLime;       // $00FF00
inline constexpr TColor kWeiss = vcl::clWhite;
inline constexpr TColor kSchwarz = vcl::clBlack;
inline constexpr TColor kGrau = vcl::clGray;         // $808080

// Index 1..5 = band 20 m … 10 m; entry 0 unused, like the variables they fill.
//                                                       0  20 m      17 m   15 m      12 m   10 m
inline constexpr std::array<TColor, 6> kZeigerFarben{{ 0, kRot,     kGelb, kRot,     kGelb, kRot     }};
inline constexpr std::array<TColor, 6> kBandFarben{{   0, kHellrot, kGelb, kHellrot, kGelb, kHellrot }};

// ---- Credit texts, index 1..5 -----------------------------------------------------------
// Short enough that the lines at y 494 and 513 stay clear of "South Africa" beside them.
inline constexpr std::array<std::string_view, 6> kInfoTexte{{
    "",
    "Version 4.1",
    "Juli 2006",
    "Idee: Skalmo-Team",
    "Code: Skalmo-Team",
    "Grafik: Skalmo-Team",
}};

// ---- Font measures (pixels for labels, points for the title) ----------------------------
inline constexpr std::int16_t kSchriftKlein = 18;
inline constexpr std::int16_t kSchriftMittel = 24;
inline constexpr std::int16_t kSchriftGross = 30;
inline constexpr std::int16_t kMinSchrift = 14;

// ---- Design surface ---------------------------------------------------------------------
inline constexpr std::int16_t kBasisBreite = 800;
inline constexpr std::int16_t kBasisHoehe = 550;

// ---- Base layout values, in the order neuSkalieren scales them -------------------------
struct LayoutWert {
    std::int16_t* basis;
    std::int16_t* skaliert;
    std::int16_t wert;  // design pixels
};
inline constexpr std::array<LayoutWert, 16> kLayout{{
    // base            scaled          value
    { &BRadius,        &Radius,         200 },  // dial disc; the beacon dots sit on it
    { &BZeigerLang,    &ZeigerLang,     173 },  // shaft of the 20, 15, 10 m hands
    { &BZeigerKurz,    &ZeigerKurz,     138 },  // shaft of the 17, 12 m hands
    { &BTextLang,      &TextLang,       146 },  // label centre on a long hand
    { &BTextKurz,      &TextKurz,       110 },  // label centre on a short hand
    { &BPunkt,         &Punkt,            4 },  // beacon dot radius
    { &BRand,          &Rand,             6 },  // minute markers start this far inside the rim
    { &BNabenRadius,   &NabenRadius,     20 },
    { &BMitteX,        &MitteX,         490 },
    { &BMitteY,        &MitteY,         300 },
    { &BZeigerSchrift, &ZeigerSchrift,   32 },  // band label height, pixels
    { &BZeigerBreite,  &ZeigerBreite,     4 },  // pen width of a hand's shaft
    { &BPfeilLaenge,   &PfeilLaenge,     18 },  // arrow tip beyond the shaft
    { &BPfeilBreite,   &PfeilBreite,     10 },  // half the arrowhead's base
    { &BMarkeLaenge,   &MarkeLaenge,     16 },
    { &BMarkeBreite,   &MarkeBreite,      8 },  // half the marker's width
}};

// ---- Title and labels -------------------------------------------------------------------
// Which font measure a text takes; read from its variable when the object is built.
enum class Mass : std::uint8_t { Klein, Mittel, Gross };

// Where a label's colour comes from, read when the label is built.
enum class Farbquelle : std::uint8_t { Fest, Band, Bake };
struct Farbwahl {
    Farbquelle quelle;
    TColor wert;  // the colour itself (Fest) or the band n of BandFarbe[n]
};
constexpr Farbwahl fest(TColor c) { return {Farbquelle::Fest, c}; }
constexpr Farbwahl band(int n) { return {Farbquelle::Band, static_cast<TColor>(n)}; }
inline constexpr Farbwahl kBake{Farbquelle::Bake, 0};

// A label's text: a literal, or the credit text InfoText[n].
struct Beschriftung {
    constexpr Beschriftung(const char* t) : text(t) {}  // rows read as plain strings
    std::string_view text;
    int info = 0;
};
constexpr Beschriftung info(int n) {
    Beschriftung b("");
    b.info = n;
    return b;
}

struct TitelWerte {
    std::string_view zeile1, zeile2;
    std::int16_t by1, by2;
    Mass groesse1, groesse2;
    TColor farbe;
};
inline constexpr TitelWerte kTitel{"NCDXF SKALMO", "for HAM RADIO OPERATORS", 0, 38,
                                   Mass::Gross, Mass::Klein, kGelb};

struct LabelZeile {
    Beschriftung text;
    std::int16_t bx, by;
    std::int16_t rechts;  // 0: text begins at BX; 1: text ends at BX
    Mass schrift;
    Farbwahl farbe;
};
// List order; the n-th location and the n-th call sign belong to dial position n.
inline constexpr std::array<LabelZeile, 49> kLabels{{
    // text                   BX   BY  right  font         colour
    // credits
    { info(1),                10, 437,  0,   Mass::Klein,  fest(kSilber) },
    { info(2),                10, 456,  0,   Mass::Klein,  fest(kSilber) },
    { info(3),                10, 475,  0,   Mass::Klein,  fest(kSilber) },
    { info(4),                10, 494,  0,   Mass::Klein,  fest(kSilber) },
    { info(5),                10, 513,  0,   Mass::Klein,  fest(kSilber) },
    // band legend
    { "Beacon-",              10, 171,  0,   Mass::Klein,  fest(kSilber) },
    { "Frequencies:",         10, 190,  0,   Mass::Klein,  fest(kSilber) },
    { "20 m: 14.100 MHz",     10, 228,  0,   Mass::Klein,  band(1)       },
    { "17 m: 18.110 MHz",     10, 247,  0,   Mass::Klein,  band(2)       },
    { "15 m: 21.150 MHz",     10, 266,  0,   Mass::Klein,  band(3)       },
    { "12 m: 24.930 MHz",     10, 285,  0,   Mass::Klein,  band(4)       },
    { "10 m: 28.200 MHz",     10, 304,  0,   Mass::Klein,  band(5)       },
    // beacon locations, dial positions 1..18 ("New" and "Zealand" share 5)
    { "UN, N.Y.",            542,  70,  0,   Mass::Klein,  fest(kRosa)   },
    { "Canada",              640,  98,  0,   Mass::Klein,  fest(kRosa)   },
    { "USA",                 647, 152,  0,   Mass::Klein,  fest(kRosa)   },
    { "Hawaii",              687, 209,  0,   Mass::Klein,  fest(kRosa)   },
    { "New",                 705, 273,  0,   Mass::Klein,  fest(kRosa)   },
    { "Zealand",             705, 292,  0,   Mass::Klein,  fest(kRosa)   },
    { "Australia",           701, 346,  0,   Mass::Klein,  fest(kRosa)   },
    { "Japan",               680, 418,  0,   Mass::Klein,  fest(kRosa)   },
    { "Russia",              690, 458,  0,   Mass::Klein,  fest(kRosa)   },
    { "China",               630, 497,  0,   Mass::Klein,  fest(kRosa)   },
    { "Sri Lanka",           520, 516,  0,   Mass::Klein,  fest(kRosa)   },
    { "South Africa",        350, 502,  1,   Mass::Klein,  fest(kRosa)   },
    { "Kenia",               345, 475,  1,   Mass::Klein,  fest(kRosa)   },
    { "Israel",              303, 418,  1,   Mass::Klein,  fest(kRosa)   },
    { "Finnland",            284, 346,  1,   Mass::Klein,  fest(kRosa)   },
    { "Madeira",             281, 275,  1,   Mass::Klein,  fest(kRosa)   },
    { "Argentina",           297, 209,  1,   Mass::Klein,  fest(kRosa)   },
    { "Peru",                332, 152,  1,   Mass::Klein,  fest(kRosa)   },
    { "Venezuela",           347,  99,  1,   Mass::Klein,  fest(kRosa)   },
    // call signs, dial positions 1..18 (the same order as kBaken)
    { "4U1UN",               447,  61,  0,   Mass::Gross,  kBake         },
    { "VE8AT",               570,  95,  0,   Mass::Mittel, kBake         },
    { "W6WX",                634, 133,  0,   Mass::Mittel, kBake         },
    { "KH6RS",               680, 190,  0,   Mass::Mittel, kBake         },
    { "ZL6B",                700, 254,  0,   Mass::Mittel, kBake         },
    { "VK6RBP",              701, 327,  0,   Mass::Mittel, kBake         },
    { "JA2IGY",              680, 399,  0,   Mass::Mittel, kBake         },
    { "RR9O",                630, 456,  0,   Mass::Mittel, kBake         },
    { "VR2B",                570, 494,  0,   Mass::Mittel, kBake         },
    { "4S7B",                460, 513,  0,   Mass::Mittel, kBake         },
    { "ZS6DN",               420, 499,  1,   Mass::Mittel, kBake         },
    { "5Z4B",                348, 456,  1,   Mass::Mittel, kBake         },
    { "4X6TU",               300, 399,  1,   Mass::Mittel, kBake         },
    { "OH2B",                278, 327,  1,   Mass::Mittel, kBake         },
    { "CS3B",                278, 256,  1,   Mass::Mittel, kBake         },
    { "LU4AA",               300, 190,  1,   Mass::Mittel, kBake         },
    { "OA4B",                348, 133,  1,   Mass::Mittel, kBake         },
    { "YV5B",                408,  95,  1,   Mass::Mittel, kBake         },
}};

// ---- Hands ------------------------------------------------------------------------------
struct ZeigerZeile {
    std::int16_t band;  // also how many slots the hand lags behind Slot
    int farbe;          // index into ZeigerFarbe
    std::string_view text;
};
inline constexpr std::array<ZeigerZeile, 5> kZeiger{{
    // band  ZeigerFarbe  text
    {  0,    1,           "20" },
    {  1,    2,           "17" },
    {  2,    3,           "15" },
    {  3,    4,           "12" },
    {  4,    5,           "10" },
}};

// ---- Readouts ---------------------------------------------------------------------------
struct AnzeigeWerte {
    std::int32_t bAbstand;  // centre line below the dial centre; negative: above
    std::int16_t bSchrift;  // cell height, pixels
};
//                                             BAbstand  BSchrift
inline constexpr AnzeigeWerte kDatumWerte{      -40,      24 };
inline constexpr AnzeigeWerte kZeitWerte{        40,      24 };

// The time readout's mark in UTC: " 09:05:07 UTC " is as long as the date " Jan 05, 2006 ", so the
// marked time stays inside the box the design gives its date.
inline constexpr std::string_view kZonenMarke = "UTC";
static_assert(sizeof(" 09:05:07 ") - 1 + kZonenMarke.size() + 1 <= sizeof(" Jan 05, 2006 ") - 1,
              "the marked time must be no wider than the date readout");

// Index 1..12; entry 0 unused.
inline constexpr std::array<std::string_view, 13> kMonatsNamen{{
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
}};

// ---- Checks on the data -----------------------------------------------------------------
namespace detail {
constexpr bool labelsVollstaendig() {
    for (const LabelZeile& z : kLabels) {
        const bool hatText = z.text.info == 0 ? !z.text.text.empty()
                                              : z.text.info >= 1 && z.text.info <= 5;
        if (!hatText || (z.rechts != 0 && z.rechts != 1)) return false;
        if (z.farbe.quelle == Farbquelle::Band && (z.farbe.wert < 1 || z.farbe.wert > 5))
            return false;
    }
    return true;
}
constexpr bool zeigerInBandfolge() {
    for (std::size_t i = 0; i < kZeiger.size(); ++i)
        if (kZeiger[i].band != static_cast<std::int16_t>(i) || kZeiger[i].farbe != kZeiger[i].band + 1 ||
            kZeiger[i].text.size() != 2)
            return false;
    return true;
}
constexpr bool monateDreibuchstabig() {
    for (std::size_t m = 1; m < kMonatsNamen.size(); ++m)
        if (kMonatsNamen[m].size() != 3) return false;
    return true;
}
}  // namespace detail
static_assert(detail::labelsVollstaendig(), "every label needs a text, an alignment 0/1 and a band 1..5");
static_assert(detail::zeigerInBandfolge(), "Zeiger[i] is band i with ZeigerFarbe[i + 1]");
static_assert(detail::monateDreibuchstabig(), "the date readout keeps its width only with 3-letter months");

// ---- Builders, in the order baueSzene calls them -----------------------------------------
void setzeInfoTexte();           // InfoText[1..5]
void setzeSchriftMasse();        // SchriftKlein, SchriftMittel, SchriftGross, MinSchrift
void setzeBasisGroesse();        // BasisBreite, BasisHoehe, BasisVerhaeltnis
std::unique_ptr<TZTitelObj> baueTitel();   // sizes taken from the font measures as they are now
std::unique_ptr<TZList> baueListe();       // the 49 labels, heights and colours copied as they are now
void setzeBasisWerte();          // BRadius … BMarkeBreite
std::unique_ptr<TZeigerObj> baueZeiger(int band);  // band 0..4; colour copied from ZeigerFarbe[band + 1]
std::unique_ptr<TZDatumObj> baueDatumAnzeige();
std::unique_ptr<TZZeitObj> baueZeitAnzeige();

}  // namespace KonstVar

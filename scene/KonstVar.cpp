// The scene unit's operations on its state: scaling one value, the dial tables, the module's
// start and end, and the clock reading.
#include "KonstVar.h"

#include "platform/core/RunTime.h"

#include <cmath>

namespace KonstVar {

std::int16_t skaliert(std::int32_t Wert, double faktor) {
    const auto wert16 = static_cast<std::int16_t>(Wert);  // low 16 bits, sign-extended
    // Exact in extended precision for |Wert| < 2048; a product rounded to double first could
    // land on a tie it never was (490 × 120/800 lies just below 73.5).
    const long double produkt = static_cast<long double>(wert16) * static_cast<long double>(faktor);
    return static_cast<std::int16_t>(vcl::Round(produkt));
}

void berechneTabellen() {
    // The decimal constant, not pi/180: every angle is a little short of a multiple of 20
    // degrees, and the drawing depends on exactly these values (CosTab[4] is not -0.5).
    constexpr long double kGradInRad = 0.01745329L;
    for (int i = 1; i <= 18; ++i) {
        const auto grad = static_cast<double>((i - 1) * 20);
        const auto theta = static_cast<double>(kGradInRad * grad);
        SinTab[static_cast<std::size_t>(i)] = std::sin(theta);
        CosTab[static_cast<std::size_t>(i)] = -std::cos(theta);  // y grows downwards
    }
    BasisBreite = 0;
    BasisHoehe = 0;
    Monat = 1;  // a date readout drawn before the first clock reading still has a month name
    Rechteck = TRect{0, 0, 0, 0};
}

void modulEnde() {
    for (std::size_t i = 5; i >= 1; --i) std::string().swap(InfoText[i]);
}

std::int16_t leseZeit() {
    // One reading for both: a date and a time read separately can straddle midnight and pair
    // yesterday's date with 00:00:00.
    const TDateTime jetzt = vcl::Now();
    DatumWert = std::floor(jetzt);
    ZeitWert = jetzt - DatumWert;
    vcl::DecodeDate(DatumWert, Jahr, Monat, Tag);
    std::uint16_t msek = 0;
    vcl::DecodeTime(ZeitWert, Stunde, Minute, Sekunde, msek);
    // Three-minute cycle of 18 ten-second slots, starting at every minute divisible by 3.
    return static_cast<std::int16_t>((Minute % 3) * 6 + Sekunde / 10 + 1);
}

bool wischScheibeDecktZeiger() { return Radius - Rand - 1 >= ZeigerLang + PfeilLaenge + 2; }

namespace {
// The module's start and end: the tables exist before any window does.
struct Modul {
    Modul() { berechneTabellen(); }
    ~Modul() { modulEnde(); }
    Modul(const Modul&) = delete;
    Modul& operator=(const Modul&) = delete;
};
const Modul modul;
}  // namespace

}  // namespace KonstVar

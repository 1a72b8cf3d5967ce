#include "Hoerer.h"

#include "Erkenner.h"
#include "Statistik.h"
#include "Vorstufe.h"
#include "scene/Baken.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace Hoeren {

// Sample clock tracking, for recordings: over an hour, 200 ppm moves the keying by 0.72 s, more
// than the delay search allows. The delays of slots heard well, against the time they were
// heard, give the clock's rate; a straight line through them from this recording alone.
namespace {
constexpr double kSpurEvidenz = 3.0;      // dB over the threshold: a clear slot
constexpr int kSpurMindestens = 8;        // slots before a small drift is trusted
constexpr double kSpurSpanne = 300;       // s between first and last of them
// A drift that moves the keying this far, five times the scatter about its line, is followed
// sooner, over this span: at 0.5 % (a cheap rate converter) the keying leaves the search within
// three minutes. Only from delays that all lie within 30 ms of their line (a drift's scatter is
// a few ms): slots keyed at delays of their own, as in a test of the search, make a line through
// some of them by chance now and then.
constexpr double kSpurGrossS = 0.05;
constexpr double kSpurGrossStreuungen = 5;
constexpr double kSpurGrossStreuungHoechstens = 0.03;
constexpr double kSpurGrossSpanne = 60;
// No sample clock is further off than this: twice the worst converter that is followed.
constexpr double kSpurHoechstens = 1e-2;
}  // namespace

struct Hoerer::Zustand {
    double abtastrate;
    double start;
    int band;
    Suchbereich bereich;
    Vorstufe vorstufe;
    std::vector<std::complex<float>> puffer;  // complex band from index pufferBeginn on
    long long pufferBeginn = 0;
    std::int64_t naechsterSlot = 0;
    // Time of complex sample n: anker + n / rateEff, the rate corrected for the tracked clock
    // error (from the first sample on: the error was there all along).
    double anker = 0;
    double rateEff = 0;
    double ppm = 0;
    std::deque<std::pair<double, double>> spur;  // (time of slot, delay s) of clear slots
    long long eingang = 0;  // samples taken in
    bool aussenzeit = false;  // times come with the samples

    Zustand(double fs, double s, int b, Suchbereich r)
        : abtastrate(fs), start(s), band(b), bereich(r), vorstufe(fs, (r.von + r.bis) / 2) {
        // Output sample n stands for input sample n·teiler − verzoegerung.
        anker = start - vorstufe.verzoegerung() / abtastrate;
        rateEff = vorstufe.rate();
        naechsterSlot = ersterSlot(start);
    }
    double zeit(long long n) const { return anker + static_cast<double>(n) / rateEff; }
    double index(double t) const { return (t - anker) * rateEff; }

    void verfolgen(const Befund& b) {
        // A delay at the search's edge was cut off there: it would bend the line towards no drift.
        if (aussenzeit || !b.gehoert || !(b.evidenz >= kSpurEvidenz) || amSuchrand(b.verzugMs)) return;
        spur.emplace_back(static_cast<double>(b.slot), b.verzugMs / 1000);
        while (spur.size() > 200) spur.pop_front();
        const double spanne = spur.back().first - spur.front().first;
        if (spur.size() < static_cast<size_t>(kSpurMindestens) || spanne < kSpurGrossSpanne) return;
        const bool lang = spanne >= kSpurSpanne;
        // Theil–Sen: the median of the pairwise slopes, which a few slots matched with the
        // wrong controller or a rival's timing cannot pull.
        std::vector<double> steigungen;
        for (std::size_t i = 0; i < spur.size(); ++i)
            for (std::size_t j = i + 1; j < spur.size(); ++j)
                if (spur[j].first - spur[i].first >= (lang ? 60 : kSpurGrossSpanne / 3))
                    steigungen.push_back((spur[j].second - spur[i].second) / (spur[j].first - spur[i].first));
        if (steigungen.size() < (lang ? 10u : 6u)) return;
        const double s = median(steigungen);
        // Its uncertainty from the spread of the points about the line.
        std::vector<double> rest;
        double mx = 0;
        for (const auto& [x, y] : spur) mx += x;
        mx /= static_cast<double>(spur.size());
        double sxx = 0;
        for (const auto& [x, y] : spur) {
            rest.push_back(y - s * x);
            sxx += (x - mx) * (x - mx);
        }
        const Lage l = lage(rest);
        const double fehler = l.streuung / std::sqrt(sxx);
        // Only a drift that is real and worth a few ms over what was seen moves the clock.
        if (std::fabs(s) < 4 * fehler) return;
        // Early, every slot must lie on the line: the robust spread alone finds a line through
        // half of them now and then.
        const auto weitester = std::max_element(rest.begin(), rest.end(), [&](double x, double y) {
            return std::fabs(x - l.mitte) < std::fabs(y - l.mitte);
        });
        if (lang ? std::fabs(s) * spanne < 0.01
                 : std::fabs(s) * spanne < std::max(kSpurGrossS, kSpurGrossStreuungen * l.streuung) ||
                       std::fabs(*weitester - l.mitte) > kSpurGrossStreuungHoechstens)
            return;
        // Samples that come faster than their nominal rate make the keying drift later by s
        // seconds a second: the rate is s higher than assumed.
        if (std::fabs(s) > kSpurHoechstens) return;
        const double neu = ppm + s * 1e6;
        ppm = neu;
        rateEff = vorstufe.rate() * (1 + ppm * 1e-6);
        // The delays so far were measured with the old rate.
        spur.clear();
    }
};

std::int64_t ersterSlot(double start) {
    constexpr double kRundung = 1e-6;  // s
    return static_cast<std::int64_t>(std::ceil((start - kRundung) / KonstVar::kSlotDauer)) * KonstVar::kSlotDauer;
}

Hoerer::Hoerer(double abtastrate, double start, int band, Suchbereich bereich)
    : z_(std::make_unique<Zustand>(abtastrate, start, band, bereich)) {}

Hoerer::~Hoerer() = default;

double Hoerer::taktfehlerPpm() const { return z_->ppm; }

std::vector<Befund> Hoerer::fuettere(std::span<const float> proben, double zeit) {
    auto& z = *z_;
    // Laid anew with every block: the slot's window is placed by the latest time, so that a
    // drifting sound card or a slewed system clock never adds up over a session.
    z.aussenzeit = true;
    z.ppm = 0;
    z.rateEff = z.vorstufe.rate();
    z.anker = zeit - (z.vorstufe.verzoegerung() + static_cast<double>(z.eingang)) / z.abtastrate;
    return fuettere(proben);
}

std::vector<Befund> Hoerer::fuettere(std::span<const float> proben) {
    auto& z = *z_;
    std::vector<Befund> ergebnis;
    z.eingang += static_cast<long long>(proben.size());
    z.vorstufe.verarbeite(proben, z.puffer);
    for (;;) {
        const double slot = static_cast<double>(z.naechsterSlot);
        const double von = slot - kFensterVor, bis = slot + kFensterNach;
        const auto iVon = static_cast<long long>(std::floor(z.index(von)));
        const auto iBis = static_cast<long long>(std::ceil(z.index(bis)));
        const long long ende = z.pufferBeginn + static_cast<long long>(z.puffer.size());
        if (iBis > ende) break;
        std::vector<std::complex<float>> fenster(static_cast<size_t>(iBis - iVon));
        std::size_t gueltigAb = 0;
        for (long long i = iVon; i < iBis; ++i) {
            if (i < z.pufferBeginn) {
                gueltigAb = static_cast<size_t>(i - iVon + 1);
                continue;
            }
            fenster[static_cast<size_t>(i - iVon)] = z.puffer[static_cast<size_t>(i - z.pufferBeginn)];
        }
        if (iVon < 0) gueltigAb = std::max(gueltigAb, static_cast<size_t>(-iVon));
        Fenster f;
        f.z = fenster;
        f.beginn = z.zeit(iVon) - slot;
        f.rate = z.rateEff;
        f.gueltigAb = gueltigAb;
        f.mitte = (z.bereich.von + z.bereich.bis) / 2;
        auto b = erkenne(f, z.naechsterSlot, z.band, z.bereich);
        z.verfolgen(b);
        ergebnis.push_back(b);
        z.naechsterSlot += KonstVar::kSlotDauer;
        // Keep what the next slot's window needs.
        const auto behalten = static_cast<long long>(std::floor(z.index(static_cast<double>(z.naechsterSlot) - kFensterVor))) - 2;
        if (behalten > z.pufferBeginn) {
            const auto weg = std::min<long long>(behalten - z.pufferBeginn, static_cast<long long>(z.puffer.size()));
            z.puffer.erase(z.puffer.begin(), z.puffer.begin() + weg);
            z.pufferBeginn += weg;
        }
    }
    return ergebnis;
}

}  // namespace Hoeren

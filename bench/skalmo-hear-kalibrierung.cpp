// Measures how many places the detector's search really looks at, on noise alone, so that its
// thresholds give the false-alarm rate they are designed for. Prints the two factors that
// hoeren/Schwelle.h keeps (kZellenFaktorKohaerent, kZellenFaktorSemi) and how they were found.
//   skalmo-hear-kalibrierung [--slots N] [--threads N] [--von HZ --bis HZ]
// Run it after changing how the detector searches; keep the factors it prints.
#include "hoeren/Erkenner.h"
#include "hoeren/Erzeuger.h"
#include "hoeren/Hoerer.h"
#include "hoeren/Schwelle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Hoeren;

namespace {

// The share F of slots whose extreme value u = q·N (single-cell chance times the formula's
// cells) lies below x, over x: for a search of κ·N independent cells that is κ at every small x.
// It is not: it grows into the tail (the search's cells are not independent, and more of them
// count the higher the threshold). So the tail's last points are fitted by F = a·x^γ and
// followed down to the design's share of the statistic (kFehlalarmEntwurf · its share); κ is the factor
// there. Deeper tails only make it grow, so the fit over the last points errs on the safe side
// as long as γ keeps falling.
double faktor(const char* name, std::vector<double> u, double ziel) {
    std::sort(u.begin(), u.end());
    const double n = static_cast<double>(u.size());
    std::printf("%s statistic, %zu slots:\n  tail share   u at it    factor\n", name, u.size());
    std::vector<std::pair<double, double>> punkte;
    for (double anteil : {0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002}) {
        const auto k = static_cast<std::size_t>(anteil * n);
        if (k < 10) continue;  // too few slots in the tail to say anything
        const double x = u[k];
        punkte.emplace_back(std::log(x), std::log(anteil));
        std::printf("  %9.3f  %10.3g  %8.2f\n", anteil, x, anteil / x);
    }
    if (punkte.size() < 3) return 0;
    // Least squares through the last three points, in logs.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = punkte.size() - 3; i < punkte.size(); ++i) {
        sx += punkte[i].first;
        sy += punkte[i].second;
        sxx += punkte[i].first * punkte[i].first;
        sxy += punkte[i].first * punkte[i].second;
    }
    const double gamma = (3 * sxy - sx * sy) / (3 * sxx - sx * sx);
    const double a = (sy - gamma * sx) / 3;
    const double x = std::exp((std::log(ziel) - a) / gamma);
    std::printf("  fit F = %.3g·x^%.3f; F = %.2g at x = %.3g: factor %.1f\n", std::exp(a), gamma, ziel, x, ziel / x);
    return ziel / x;
}

}  // namespace

int main(int argc, char** argv) {
    int slots = 5000, threads = 2;
    Suchbereich bereich;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--slots") && i + 1 < argc) slots = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--von") && i + 1 < argc) bereich.von = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--bis") && i + 1 < argc) bereich.bis = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: skalmo-hear-kalibrierung [--slots N] [--threads N] [--von HZ] [--bis HZ]\n");
            return 2;
        }
    }
    constexpr int kStrecke = 30;  // slots of continuous noise per listener
    const int strecken = (slots + kStrecke - 1) / kStrecke;
    std::vector<Rohwerte> alle;
    std::mutex sperre;
    int naechste = 0;
    auto arbeit = [&] {
        for (;;) {
            int s;
            {
                std::lock_guard l(sperre);
                if (naechste >= strecken) return;
                s = naechste++;
            }
            Erzeugung e;
            e.abtastrate = 12000;
            e.start = 1800000000.0 + s * kStrecke * 10.0;
            e.dauer = kStrecke * 10.0;
            e.band = 2;
            e.seed = 0x5eed0000u + static_cast<unsigned>(s);
            e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
            const auto x = erzeuge(e);
            Hoerer h(e.abtastrate, e.start, e.band, bereich);
            std::vector<Rohwerte> roh;
            h.sammleRohwerte(&roh);
            h.fuettere(x);
            std::lock_guard l(sperre);
            alle.insert(alle.end(), roh.begin(), roh.end());
        }
    };
    std::vector<std::thread> t;
    for (int i = 0; i < threads; ++i) t.emplace_back(arbeit);
    for (auto& x : t) x.join();
    std::vector<double> koh, semi;
    for (const auto& r : alle) {
        if (r.kohaerentZellen > 0) koh.push_back(r.kohaerentQ * r.kohaerentZellen);
        if (r.semiZellen > 0) semi.push_back(r.semiQ * r.semiZellen);
    }
    const double fk = faktor("coherent", koh, kFehlalarmEntwurf * kAnteilKohaerent);
    const double fs = faktor("semi-coherent", semi, kFehlalarmEntwurf * kAnteilSemi);
    std::printf("\nkZellenFaktorKohaerent = %.1f\nkZellenFaktorSemi = %.1f\n", fk, fs);
}

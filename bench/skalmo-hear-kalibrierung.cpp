// Measures how many places the detector's search really looks at, on noise alone, so that its
// thresholds give the false-alarm rate they are designed for. Prints the two factors the
// thresholds use (kZellenFaktorKohaerent, kZellenFaktorSemi) and how they were found; with
// --write, writes them with the fit's error into the file the detector reads
// (hoeren/Zellenfaktoren.h).
//   skalmo-hear-kalibrierung [--slots N] [--threads N] [--von HZ --bis HZ] [--write PATH]
// Run it after changing how the detector searches.
#include "hoeren/Erzeuger.h"
#include "hoeren/Schwelle.h"
#include "hoeren/Stufen.h"
#include "hoeren/Vorstufe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
struct Faktor {
    double wert = 0;
    double fehler = 1;  // the fit's error as a factor: the value lies within wert ×/÷ fehler
};

Faktor faktor(const char* name, std::vector<double> u, double ziel) {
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
    if (punkte.size() < 3) return {};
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
    // The error of log x where the line is followed to: the points' scatter about the line,
    // carried out to that far end.
    double rest = 0;
    const double mx = sx / 3;
    for (std::size_t i = punkte.size() - 3; i < punkte.size(); ++i) {
        const double r = punkte[i].second - (a + gamma * punkte[i].first);
        rest += r * r;
    }
    const double sxxZ = sxx - 3 * mx * mx;
    const double lx = std::log(x);
    const double seY = std::sqrt(rest / 1 * (1.0 / 3 + (lx - mx) * (lx - mx) / sxxZ));  // one degree of freedom left
    const double fehler = std::exp(seY / std::fabs(gamma));
    std::printf("  fit F = %.3g·x^%.3f; F = %.2g at x = %.3g: factor %.1f (×/÷ %.2f)\n", std::exp(a), gamma, ziel, x, ziel / x,
                fehler);
    return {ziel / x, fehler};
}

}  // namespace

int main(int argc, char** argv) {
    int slots = 5000, threads = 2;
    Suchbereich bereich;
    std::string ziel;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--slots") && i + 1 < argc) slots = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--von") && i + 1 < argc) bereich.von = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--bis") && i + 1 < argc) bereich.bis = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) ziel = argv[++i];
        else {
            std::fprintf(stderr, "usage: skalmo-hear-kalibrierung [--slots N] [--threads N] [--von HZ] [--bis HZ] [--write PATH]\n");
            return 2;
        }
    }
    std::vector<Stufen::Rohwerte> alle;
    std::mutex sperre;
    int naechster = 0;
    auto arbeit = [&] {
        for (;;) {
            int s;
            {
                std::lock_guard l(sperre);
                if (naechster >= slots) return;
                s = naechster++;
            }
            // One slot's window of noise, brought down to the complex band as the listener does.
            Erzeugung e;
            e.abtastrate = 12000;
            const std::int64_t slot = 1800000000 + static_cast<std::int64_t>(s) * 10;
            e.start = static_cast<double>(slot) - kFensterVor;
            e.dauer = kFensterVor + kFensterNach;
            e.band = 2;
            e.seed = 0x5eed0000u + static_cast<unsigned>(s);
            e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
            const double mitte = (bereich.von + bereich.bis) / 2;
            Vorstufe v(e.abtastrate, mitte);
            std::vector<std::complex<float>> z;
            v.verarbeite(erzeuge(e), z);
            Fenster f;
            f.z = z;
            f.beginn = -kFensterVor - v.verzoegerung() / e.abtastrate;
            f.rate = v.rate();
            f.gueltigAb = static_cast<std::size_t>(v.verzoegerung() / v.teiler() + 1);
            f.mitte = mitte;
            Stufen::Rohwerte r;
            Stufen::erkenne(f, slot, e.band, bereich, r);
            std::lock_guard l(sperre);
            alle.push_back(r);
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
    const Faktor fk = faktor("coherent", koh, kFehlalarmEntwurf * kAnteilKohaerent);
    const Faktor fs = faktor("semi-coherent", semi, kFehlalarmEntwurf * kAnteilSemi);
    std::printf("\nkZellenFaktorKohaerent = %.1f\nkZellenFaktorSemi = %.1f\n", fk.wert, fs.wert);
    if (ziel.empty()) return 0;
    if (!(fk.wert > 0 && fs.wert > 0)) {
        std::fprintf(stderr, "skalmo-hear-kalibrierung: too few slots for a fit; nothing written\n");
        return 1;
    }
    // Rounded up: a factor on the small side lets more noise through than designed.
    std::ofstream aus(ziel, std::ios::trunc);
    aus << "// Written by bench/skalmo-hear-kalibrierung --write from " << alle.size()
        << " slots of noise: the effective\n"
           "// cells over the formula's count for each statistic (see Schwelle.h), rounded up, and\n"
           "// the fit's error as a factor. Run it again after changing how the detector searches.\n"
           "#pragma once\n\nnamespace Hoeren {\n\n";
    char zeile[160];
    std::snprintf(zeile, sizeof zeile, "inline constexpr double kZellenFaktorKohaerent = %.0f;  // fit %.1f, ×/÷ %.2f\n",
                  std::ceil(fk.wert), fk.wert, fk.fehler);
    aus << zeile;
    std::snprintf(zeile, sizeof zeile, "inline constexpr double kZellenFaktorSemi = %.0f;  // fit %.1f, ×/÷ %.2f\n",
                  std::ceil(fs.wert), fs.wert, fs.fehler);
    aus << zeile << "\n}  // namespace Hoeren\n";
    aus.close();
    if (aus.fail()) {
        std::fprintf(stderr, "skalmo-hear-kalibrierung: cannot write %s\n", ziel.c_str());
        return 1;
    }
    std::printf("written to %s\n", ziel.c_str());
}

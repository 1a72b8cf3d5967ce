#include "Stufen.h"

#include "scene/Baken.h"

#include <cmath>

namespace Hoeren::Stufen {

namespace {

// Element lengths tried around each controller's figure: ±1 % in half-percent steps.
constexpr double kElementFaktoren[] = {0.99, 0.995, 1.0, 1.005, 1.01};
// How much better, in units of the noise in the difference of two fits, another call may fit
// the slot than the scheduled one before the slot counts as that call's. Measured on the
// generator's slots (steady path, 12 kHz): with the scheduled call keyed at −23 and −22 dB, 4
// keeps 98.5 % of the slots that pass the threshold (0: 90 %); with the previous slot's call
// keyed 2 dB stronger instead, it lets 2 of 147 through (the old rule, clearly better by
// 2.5 σ of the sum, let 139 through).
constexpr double kRivalSpielraum = 4;

double wert(const Passung& p, bool kohaerent) { return kohaerent ? p.kohaerent : p.semiSumme(); }

// Templates are laid on the frames at the earliest start searched; later starts are whole
// frames later.
double basisTau(int c) { return kSteuerungen[static_cast<size_t>(c)].versatz + kVerzugMin; }

}  // namespace

Anpassung elementAnpassen(const Reihe& reihe, int bake, int steuerung, double tau, bool kohaerent) {
    // A longer element moves the call's weight later: each length is tried about the start
    // that keeps that weight in place, and half a frame either way.
    const auto& st = kSteuerungen[static_cast<size_t>(steuerung)];
    const auto ruf = KonstVar::kBaken[static_cast<size_t>(bake)].rufzeichen;
    double schwer = 0, gewicht = 0;
    for (const auto& z : tastung(ruf, st))
        if (z.stufe == 0) {
            schwer += (z.ende - z.beginn) * (z.beginn + z.ende) / 2;
            gewicht += z.ende - z.beginn;
        }
    const double mitte = gewicht > 0 ? schwer / gewicht : 0;
    Anpassung a;
    double best = -1;
    for (double faktor : kElementFaktoren) {
        Steuerung s = st;
        s.element *= faktor;
        s.pause *= faktor;
        auto zeichen = tastung(ruf, s);
        const double tau0 = tau - (faktor - 1) * mitte;
        for (double d : {-0.5, 0.0, 0.5}) {
            const double t = tau0 + d * reihe.r.H;
            const double p = wert(passung(gewichte(zeichen, t, reihe.r), 0, reihe, !kohaerent), kohaerent);
            if (p > best) {
                best = p;
                a = {zeichen, s.element, t};
            }
        }
    }
    return a;
}

std::optional<Rivale> rivaleFinden(const Reihe& reihe, int bake, const std::vector<Zeichen>& eigen, double tau,
                                   bool kohaerent, std::vector<Rivale>& bekannt) {
    // All 18 beacons key the same four dashes; only the call sign tells them apart. The
    // scheduled call must fit about as well as every other call at the found tone, each at its
    // own best start; otherwise what was heard is another beacon (one whose clock is a slot
    // off, say).
    const Raster& r = reihe.r;
    const auto gEigen = gewichte(eigen, tau, r);
    const auto p = passung(gEigen, 0, reihe);
    const double e = wert(p, kohaerent);
    std::vector<float> dicht(static_cast<size_t>(r.frames), 0);
    double eigenV = 0;
    for (std::size_t i = 0; i < gEigen.frame.size(); ++i) {
        dicht[static_cast<size_t>(gEigen.frame[i])] = gEigen.wert[i];
        eigenV += static_cast<double>(gEigen.wert[i]) * gEigen.wert[i];
    }
    const int lagMax = static_cast<int>(std::lround((kVerzugMax - kVerzugMin) / r.H));
    struct Fit {
        double wert = 0, rho = 0;
        int shift = 0;
    };
    auto bester = [&](int rival, int c) {
        const auto g = gewichte(tastung(KonstVar::kBaken[static_cast<size_t>(rival)].rufzeichen, kSteuerungen[static_cast<size_t>(c)]),
                                basisTau(c), r);
        Fit f;
        auto pruefe = [&](int shift) {
            const double m = wert(passung(g, shift, reihe, !kohaerent), kohaerent);
            if (m > f.wert) {
                f.wert = m;
                f.shift = shift;
            }
        };
        for (int shift = 0; shift <= lagMax; shift += 3) pruefe(shift);
        const int grob = f.shift;
        for (int shift = grob - 2; shift <= grob + 2; ++shift)
            if (shift != grob && shift >= 0 && shift <= lagMax) pruefe(shift);
        // How alike the two keyings are where they stand: the noise in the difference of
        // their fits shrinks with it.
        double kreuz = 0, v = 0;
        for (std::size_t i = 0; i < g.frame.size(); ++i) {
            const int n = g.frame[i] + f.shift;
            if (n < 0 || n >= r.frames) continue;
            kreuz += static_cast<double>(g.wert[i]) * dicht[static_cast<size_t>(n)];
            v += static_cast<double>(g.wert[i]) * g.wert[i];
        }
        f.rho = v > 0 && eigenV > 0 ? std::min(1.0, kreuz / std::sqrt(v * eigenV)) : 0;
        return f;
    };
    auto rivale = [&](int rival, int c, const Fit& f) { return Rivale{rival, c, basisTau(c) + f.shift * r.H}; };
    // A rival already found in this slot is one known call: its keying's sidebands reach
    // neighbouring tones, and there it only has to fit as well.
    for (const auto& b : bekannt)
        if (const Fit f = bester(b.bake, b.steuerung); f.wert >= e) return rivale(b.bake, b.steuerung, f);
    // The difference of two fits of unit noise power whose templates correlate by ρ spreads,
    // under noise, as a Laplace law of scale √(1−ρ²) per piece of the sum. With the scheduled
    // call keyed, the best of the 34 other keyings over every start comes within a few such
    // units of it (they share the dashes, and some call signs overlap well); with another call
    // keyed, that call fits better by many. A rival within kRivalSpielraum units is taken as
    // no better than the scheduled call.
    const int stuecke = kohaerent ? 1 : p.segmente;
    std::optional<Rivale> sieger;
    double schlimmste = 0;
    for (int rival = 0; rival < static_cast<int>(KonstVar::kBaken.size()); ++rival) {
        if (rival == bake) continue;
        for (int c = 0; c < 2; ++c) {
            const Fit f = bester(rival, c);
            const double fehlt = f.wert - e - kRivalSpielraum * std::sqrt(stuecke * (1 - f.rho * f.rho));
            if (fehlt > schlimmste) {
                schlimmste = fehlt;
                sieger = rivale(rival, c, f);
            }
        }
    }
    if (sieger) bekannt.push_back(*sieger);
    return sieger;
}

}  // namespace Hoeren::Stufen

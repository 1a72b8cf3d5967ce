#include "Stufen.h"

#include "scene/Baken.h"

#include <cmath>

namespace Hoeren::Stufen {

namespace {

// Element lengths tried around each controller's figure: ±1 % in half-percent steps.
constexpr double kElementFaktoren[] = {1.0, 0.99, 0.995, 1.005, 1.01};  // the figure itself first
// How much better, in units of the noise in the difference of two fits, another call may fit
// the slot than the scheduled one before the slot counts as that call's. Measured on the
// generator's slots (steady path, 12 kHz): with the scheduled call keyed at −23 and −22 dB, 4
// keeps 98.5 % of the slots that pass the threshold (0: 90 %); with the previous slot's call
// keyed 2 dB stronger instead, it lets 2 of 147 through (the old rule, clearly better by
// 2.5 σ of the sum, let 139 through).
constexpr double kRivalSpielraum = 4;
// On a fading path each piece of the semi-coherent sum fits with a phase of its own, so a call
// that shares some of the keying fits nearly as well: the scheduled call heard through Rayleigh
// fading at −19 and −15 dB came within 3.8 units of the best other call; 6 keeps them.
constexpr double kRivalSpielraumSchwund = 6;
// A length other than the controller's figure must fit better by this much (noise units of the
// fit) to be taken: noise alone makes one of the four others fit a little better now and then,
// and each moves the start by up to 20 ms.
constexpr double kElementVorsprung = 3;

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
    double best = -1, tabelle = -1;
    for (double faktor : kElementFaktoren) {
        Steuerung s = st;
        s.element *= faktor;
        s.pause *= faktor;
        auto zeichen = tastung(ruf, s);
        const double tau0 = tau - (faktor - 1) * mitte;
        for (double d : {-0.5, 0.0, 0.5}) {
            const double t = tau0 + d * reihe.r.H;
            const double p = wert(passung(gewichte(zeichen, t, reihe.r), 0, reihe, !kohaerent), kohaerent);
            if (faktor == 1.0) tabelle = std::max(tabelle, p);
            else if (p < tabelle + kElementVorsprung) continue;
            if (p > best) {
                best = p;
                a = {zeichen, s.element, t};
            }
        }
    }
    return a;
}

std::optional<Rivale> rivaleFinden(const Reihe& reihe, int bake, const std::vector<Zeichen>& eigen, double tau,
                                   std::vector<Rivale>& bekannt) {
    // All 18 beacons key the same four dashes; only the call sign tells them apart. The
    // scheduled call must fit about as well as every other call at the found tone, each at its
    // own best start; otherwise what was heard is another beacon (one whose clock is a slot
    // off, say). On a steady path the coherent fits are weighed; on a fading path, where a
    // coherent fit comes out poor and erratic for every call alike, the semi-coherent ones.
    const Raster& r = reihe.r;
    const auto gEigen = gewichte(eigen, tau, r);
    const auto p = passung(gEigen, 0, reihe);
    const double eK = p.kohaerent, eS = p.semiSumme();
    // Steady: the coherent fit keeps most of what the pieces hold (their noise, one unit each,
    // taken off); a path that fades within the keying loses much of it.
    const bool stetig = eK >= 0.6 * std::max(eS - p.segmente + 1, 1.0);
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
    struct Fits {
        Fit koh, semi;
    };
    const auto aehnlich = [&](const Gewichte& g, int shift) {
        // How alike the two keyings are where they stand: the noise in the difference of
        // their fits shrinks with it.
        double kreuz = 0, v = 0;
        for (std::size_t i = 0; i < g.frame.size(); ++i) {
            const int n = g.frame[i] + shift;
            if (n < 0 || n >= r.frames) continue;
            kreuz += static_cast<double>(g.wert[i]) * dicht[static_cast<size_t>(n)];
            v += static_cast<double>(g.wert[i]) * g.wert[i];
        }
        return v > 0 && eigenV > 0 ? std::min(1.0, kreuz / std::sqrt(v * eigenV)) : 0.0;
    };
    auto bester = [&](int rival, int c) {
        const auto g = gewichte(tastung(KonstVar::kBaken[static_cast<size_t>(rival)].rufzeichen, kSteuerungen[static_cast<size_t>(c)]),
                                basisTau(c), r);
        Fits f;
        auto pruefe = [&](int shift) {
            const auto q = passung(g, shift, reihe);
            if (q.kohaerent > f.koh.wert) f.koh = {q.kohaerent, 0, shift};
            if (q.semiSumme() > f.semi.wert) f.semi = {q.semiSumme(), 0, shift};
        };
        for (int shift = 0; shift <= lagMax; shift += 3) pruefe(shift);
        const int grobK = f.koh.shift, grobS = f.semi.shift;
        for (int shift = grobK - 2; shift <= grobK + 2; ++shift)
            if (shift != grobK && shift >= 0 && shift <= lagMax) pruefe(shift);
        for (int shift = grobS - 2; shift <= grobS + 2; ++shift)
            if (shift != grobS && std::abs(shift - grobK) > 2 && shift >= 0 && shift <= lagMax) pruefe(shift);
        f.koh.rho = aehnlich(g, f.koh.shift);
        f.semi.rho = aehnlich(g, f.semi.shift);
        return f;
    };
    auto rivale = [&](int rival, int c, const Fit& f) { return Rivale{rival, c, basisTau(c) + f.shift * r.H}; };
    // A rival already found in this slot is one known call: its keying's sidebands reach
    // neighbouring tones, and there it only has to fit as well.
    for (const auto& b : bekannt)
        if (const Fits f = bester(b.bake, b.steuerung); stetig ? f.koh.wert >= eK : f.semi.wert >= eS)
            return rivale(b.bake, b.steuerung, stetig ? f.koh : f.semi);
    // The difference of two fits of unit noise power whose templates correlate by ρ spreads,
    // under noise, as a Laplace law of scale √(1−ρ²) per piece of the sum. With the scheduled
    // call keyed, the best of the 34 other keyings over every start comes within a few such
    // units of it (they share the dashes, and some call signs overlap well); with another call
    // keyed, that call fits better by many. A rival within kRivalSpielraum units is taken as
    // no better than the scheduled call.
    const auto fehlt = [](const Fit& f, double e, int stuecke) {
        const double spielraum = stuecke == 1 ? kRivalSpielraum : kRivalSpielraumSchwund;
        return f.wert - e - spielraum * std::sqrt(stuecke * (1 - f.rho * f.rho));
    };
    std::optional<Rivale> sieger;
    double schlimmste = 0;
    for (int rival = 0; rival < static_cast<int>(KonstVar::kBaken.size()); ++rival) {
        if (rival == bake) continue;
        for (int c = 0; c < 2; ++c) {
            const Fits f = bester(rival, c);
            const double um = stetig ? fehlt(f.koh, eK, 1) : fehlt(f.semi, eS, p.segmente);
            if (um > schlimmste) {
                schlimmste = um;
                sieger = rivale(rival, c, stetig ? f.koh : f.semi);
            }
        }
    }
    if (sieger) bekannt.push_back(*sieger);
    return sieger;
}

}  // namespace Hoeren::Stufen

/*
 * Turns keyed stretches into a template of weights over frames and scores how well a series of
 * complex frame values fits it. gewichte builds the template; vorlagenEnergie and passung walk it
 * through fuerVorlage with a shift and the validity flags. Dividing the score by the template's
 * energy makes it independent of the template's overall scale. Segmentierung cuts the template
 * into parts for the semi-coherent score, which adds powers instead of phases across parts.
 */
#include "Stufen.h"

#include <cmath>

namespace Hoeren::Stufen {

std::size_t naechsteZweierpotenz(std::size_t n) {
    std::size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

namespace {

// Transmitters shape their keying: each stretch rises and falls over a few ms (a raised
// cosine inside the stretch), so a dot carries less energy than its length suggests.
constexpr double kFlanke = 0.005;

// Key-down energy (envelope integral) of a stretch of length `laenge` from its start up to x.
double flankenIntegral(double x, double laenge) {
    // A stretch shorter than two edges gets edges of half its length, so that they meet in the
    // middle without overlapping.
    const double r = std::min(kFlanke, laenge / 2);
    // Integral of the rise 0.5 · (1 − cos(πu/r)). A whole edge is worth r/2, so a stretch of 50 ms
    // counts 2.5 + 40 + 2.5 = 45 ms.
    auto anstieg = [r](double u) { return 0.5 * (u - r / kPi * std::sin(kPi * u / r)); };
    x = std::clamp(x, 0.0, laenge);
    if (x <= r) return anstieg(x);
    if (x <= laenge - r) return anstieg(r) + (x - r);
    return anstieg(r) + (laenge - 2 * r) + (anstieg(r) - anstieg(laenge - x));
}

}  // namespace

Gewichte gewichte(const std::vector<Zeichen>& zeichen, double tau, const Raster& r) {
    Gewichte g;
    for (const auto& z : zeichen) {
        const double a = tau + z.beginn, e = tau + z.ende, laenge = z.ende - z.beginn;
        int n0 = static_cast<int>(std::floor((a - r.beginn) / r.H));
        int n1 = static_cast<int>(std::floor((e - r.beginn) / r.H));
        // Clipped to the raster; a stretch wholly outside it leaves n0 > n1 and adds nothing.
        n0 = std::max(n0, 0);
        n1 = std::min(n1, r.frames - 1);
        for (int n = n0; n <= n1; ++n) {
            const double fa = r.startZeit(n), fe = fa + r.H;
            // Mean of the envelope over the frame, 0 to 1. Entries are not merged: a frame touched
            // by two stretches gets one for each.
            const double anteil = (flankenIntegral(fe - a, laenge) - flankenIntegral(fa - a, laenge)) / r.H;
            if (anteil <= 1e-6) continue;
            g.frame.push_back(n);
            g.wert.push_back(static_cast<float>(anteil * kAmplitude[z.stufe]));
        }
    }
    return g;
}

// Length of an even block whose energy is spread in time as widely as that of the stretches. An
// even block of length T has variance T²/12, hence the factor 12: a single stretch of 2 s has
// variance 1/3 and gives back 2 s.
double kohaerenteSpanne(const std::vector<Zeichen>& zeichen) {
    double w = 0, m1 = 0, m2 = 0;
    for (const auto& z : zeichen) {
        const double a2 = kAmplitude[z.stufe] * kAmplitude[z.stufe];
        const double d = z.ende - z.beginn, mitte = (z.beginn + z.ende) / 2;
        w += a2 * d;
        m1 += a2 * d * mitte;
        m2 += a2 * (d * mitte * mitte + d * d * d / 12);
    }
    m1 /= w;
    return std::sqrt(12 * std::max(0.0, m2 / w - m1 * m1));
}

void drehung(const Raster& r, double f, std::vector<cd>& aus) {
    aus.resize(static_cast<size_t>(r.frames));
    const cd schritt = std::polar(1.0, -2 * kPi * f * r.H);
    cd z = std::polar(1.0, -2 * kPi * f * r.mitteZeit(0));
    for (int n = 0; n < r.frames; ++n) {
        // Repeated multiplication gathers rounding error, so the phase is computed directly again
        // every 256 frames.
        if ((n & 255) == 0) z = std::polar(1.0, -2 * kPi * f * r.mitteZeit(n));
        aus[static_cast<size_t>(n)] = z;
        z *= schritt;
    }
}

double vorlagenEnergie(const Gewichte& g, int shift, const std::vector<std::uint8_t>& gueltig) {
    double sumV = 0;
    fuerVorlage(g, shift, gueltig, [&](int, float v) { sumV += static_cast<double>(v) * v; });
    return sumV;
}

Segmentierung::Segmentierung(double sumV, double frameDauer)
    : sumV_(sumV), segmente_(std::max(1, static_cast<int>(std::lround(sumV * frameDauer / kSegmentEnergie)))) {}

// Must be called once for each weight, in template order, as kum_ carries the energy so far. Half
// of v² places a frame by the middle of its own energy: four weights of 1 in two segments give
// 0.25, 0.75, 1.25 and 1.75, so segments 0, 0, 1, 1.
int Segmentierung::stueck(double v) {
    const int s = std::min(segmente_ - 1, static_cast<int>((kum_ + v * v / 2) / sumV_ * segmente_));
    kum_ += v * v;
    return s;
}

Passung passung(const Gewichte& g, int shift, const Reihe& reihe, bool semiAuch) {
    const auto& w = reihe.w;
    cd z{}, zs{};
    double sumV = 0;
    if (!semiAuch) {
        fuerVorlage(g, shift, reihe.gueltig, [&](int n, float wert) {
            const double v = wert;
            z += v * w[static_cast<size_t>(n)];
            sumV += v * v;
        });
        return {sumV > 0 ? std::norm(z) / (reihe.sigma2 * sumV) : 0.0, 0.0};
    }
    // The segments are shares of the total energy, so this needs a pass of its own before the
    // sums.
    sumV = vorlagenEnergie(g, shift, reihe.gueltig);
    if (sumV <= 0) return {};
    Segmentierung teile(sumV, reihe.r.H);
    double semi = 0;
    int seg = 0;
    fuerVorlage(g, shift, reihe.gueltig, [&](int n, float wert) {
        const double v = wert;
        const int sg = teile.stueck(v);
        if (sg != seg) {
            semi += std::norm(zs);
            zs = {};
            seg = sg;
        }
        z += v * w[static_cast<size_t>(n)];
        zs += v * w[static_cast<size_t>(n)];
    });
    // The loop closes a segment only when the next one begins; the last is added here.
    semi += std::norm(zs);
    return {std::norm(z) / (reihe.sigma2 * sumV), semi / (reihe.sigma2 * sumV), teile.anzahl()};
}

}  // namespace Hoeren::Stufen

#include "Stufen.h"

#include <cmath>

#include <kissfft.hh>

namespace Hoeren::Stufen {

bool tastetWieRuf(std::span<const cf> z, const Fenster& f, const Stille& stille, const EigeneTastung& ruf, double fRel) {
    // A carrier never keys. A beacon is off in its call's gaps (between letters, before and
    // between the dashes): at some start and controller, the bin drops there to a quarter of
    // its key-down level or below. 20-ms blocks: a 50-Hz band, inside a 3-element gap.
    const int b = std::max(1, static_cast<int>(std::lround(f.rate * 0.02)));
    const double B = b / f.rate;
    const int bloecke = static_cast<int>(z.size()) / b;
    std::vector<double> summe(static_cast<size_t>(bloecke + 1), 0);
    std::vector<int> zahl(static_cast<size_t>(bloecke + 1), 0);
    const cd schritt = std::polar(1.0, -2 * kPi * fRel / f.rate);
    cd zeiger{1, 0};
    for (int k = 0; k < bloecke; ++k) {
        cd acc{};
        for (int i = 0; i < b; ++i) {
            acc += cd(z[static_cast<size_t>(k * b + i)]) * zeiger;
            zeiger *= schritt;
        }
        const bool da = !stille.in(k * b, (k + 1) * b);
        summe[static_cast<size_t>(k + 1)] = summe[static_cast<size_t>(k)] + (da ? std::norm(acc) : 0.0);
        zahl[static_cast<size_t>(k + 1)] = zahl[static_cast<size_t>(k)] + da;
    }
    // Blocks wholly inside [t0, t1] (s from the slot boundary), 5 ms in from each end.
    auto mittel = [&](double t0, double t1, double& s, int& n) {
        const int lo = std::max(0, static_cast<int>(std::ceil((t0 + 0.005 - f.beginn) / B)));
        const int hi = std::min(bloecke, static_cast<int>(std::floor((t1 - 0.005 - f.beginn) / B)));
        if (hi <= lo) return;
        s += summe[static_cast<size_t>(hi)] - summe[static_cast<size_t>(lo)];
        n += zahl[static_cast<size_t>(hi)] - zahl[static_cast<size_t>(lo)];
    };
    for (int c = 0; c < 2; ++c) {
        const auto& st = kSteuerungen[static_cast<size_t>(c)];
        const auto& zeichen = ruf[static_cast<size_t>(c)];
        for (double v = kVerzugMin; v <= kVerzugMax + 1e-9; v += 0.01) {
            const double tau = st.versatz + v;
            double an = 0, aus = 0;
            int nAn = 0, nAus = 0;
            for (std::size_t i = 0; i < zeichen.size(); ++i) {
                if (zeichen[i].stufe == 0) mittel(tau + zeichen[i].beginn, tau + zeichen[i].ende, an, nAn);
                // Gaps of a letter space or more; the dashes' gaps too (the levels after the
                // first are low enough to count as off).
                if (i + 1 < zeichen.size() && zeichen[i + 1].beginn - zeichen[i].ende > 2.5 * st.element)
                    mittel(tau + zeichen[i].ende, tau + zeichen[i + 1].beginn, aus, nAus);
            }
            if (nAn > 0 && nAus > 0 && aus / nAus < 0.25 * (an / nAn)) return true;
        }
    }
    return false;
}

std::vector<std::pair<double, double>> traegerEntfernen(std::vector<cf>& z, const Fenster& f, Suchbereich bereich,
                                                        const Stille& stille, const EigeneTastung& ruf) {
    std::vector<std::pair<double, double>> gesperrt;
    // A carrier is on all the time; a beacon is off for a good part of the slot. So a bin whose
    // quietest fifth of half-second frames still stands 9 dB over its neighbours' holds a
    // carrier... Half-second Hann frames: 2-Hz bins whose leakage dies within a few bins.
    const int laenge = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(f.rate * 0.4)));
    const int frames = static_cast<int>(z.size()) / laenge;
    const double df = f.rate / laenge;
    const int kLo = static_cast<int>(std::ceil((bereich.von - f.mitte) / df));
    const int kHi = static_cast<int>(std::floor((bereich.bis - f.mitte) / df));
    const int bins = kHi - kLo + 1;
    if (frames < 5 || bins < 40) return gesperrt;
    kissfft<float> fft(static_cast<size_t>(laenge), false);
    std::vector<cf> ein(static_cast<size_t>(laenge)), aus(static_cast<size_t>(laenge));
    std::vector<float> fenster(static_cast<size_t>(laenge));
    for (int i = 0; i < laenge; ++i) fenster[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * i / laenge));
    std::vector<std::vector<float>> leistungen(static_cast<size_t>(bins));
    for (int m = 0; m < frames; ++m) {
        const int s0 = m * laenge;
        if (stille.in(s0, s0 + laenge)) continue;
        for (int i = 0; i < laenge; ++i) ein[static_cast<size_t>(i)] = z[static_cast<size_t>(s0 + i)] * fenster[static_cast<size_t>(i)];
        fft.transform(ein.data(), aus.data());
        for (int j = 0; j < bins; ++j)
            leistungen[static_cast<size_t>(j)].push_back(std::norm(aus[static_cast<size_t>(((kLo + j) % laenge + laenge) % laenge)]));
    }
    if (leistungen[0].size() < 5) return gesperrt;
    std::vector<float> q20(static_cast<size_t>(bins));
    for (int j = 0; j < bins; ++j) q20[static_cast<size_t>(j)] = quantil(leistungen[static_cast<size_t>(j)], 0.2);
    std::vector<double> traeger;
    std::vector<float> nachbarn;
    for (int j = 0; j < bins; ++j) {
        const float q = q20[static_cast<size_t>(j)];
        const bool spitze = (j == 0 || q >= q20[static_cast<size_t>(j - 1)]) && (j == bins - 1 || q > q20[static_cast<size_t>(j + 1)]);
        if (!spitze) continue;
        nachbarn.clear();
        for (int k = j - 20; k <= j + 20; ++k)
            if (k >= 0 && k < bins && std::abs(k - j) > 4) nachbarn.push_back(q20[static_cast<size_t>(k)]);
        const float umgebung = median(nachbarn);
        // ...and never drops far below that: a long call sign with its dashes can be on in four
        // of five frames, but a frame that falls where it is off shows the noise.
        const auto& l = leistungen[static_cast<size_t>(j)];
        const bool stetig = *std::min_element(l.begin(), l.end()) >= q / 4;
        if (umgebung > 0 && q > 8 * umgebung && stetig && !tastetWieRuf(z, f, stille, ruf, (kLo + j) * df)) traeger.push_back((kLo + j) * df);
    }
    if (traeger.empty()) return gesperrt;
    const auto n = z.size();
    for (double grob : traeger) {
        // Its frequency to a hundredth of a Hz: mixed down, averaged in 8-ms blocks, then
        // searched ±5 Hz over the whole window.
        const int block = std::max(1, static_cast<int>(f.rate / 125));
        std::vector<cd> b;
        cd zeiger{1, 0};
        const cd schritt = std::polar(1.0, -2 * kPi * grob / f.rate);
        cd acc{};
        for (std::size_t i = 0; i < n; ++i) {
            acc += cd(z[i]) * zeiger;
            zeiger *= schritt;
            if ((i + 1) % static_cast<std::size_t>(block) == 0) {
                b.push_back(acc);
                acc = {};
            }
        }
        const double blockZeit = block / f.rate;
        auto leistung = [&](double d) {
            cd s{};
            const cd w = std::polar(1.0, -2 * kPi * d * blockZeit);
            cd p{1, 0};
            for (const auto& x : b) {
                s += x * p;
                p *= w;
            }
            return std::norm(s);
        };
        // In 0.1-Hz steps (a tenth of the window's resolution), then 0.01 Hz around the best.
        double bestF = 0, bestP = -1;
        for (double d = -5; d <= 5; d += 0.1)
            if (const double p = leistung(d); p > bestP) {
                bestP = p;
                bestF = d;
            }
        const double grobF = bestF;
        for (double d = grobF - 0.1; d <= grobF + 0.1; d += 0.01)
            if (const double p = leistung(d); p > bestP) {
                bestP = p;
                bestF = d;
            }
        // Between the steps, by a parabola: a carrier taken off as one tone must be on it to a
        // thousandth of a Hz, or what is left of it turns into a tone a beacon could be.
        {
            const double links = leistung(bestF - 0.01), rechts = leistung(bestF + 0.01);
            const double nenner = links - 2 * bestP + rechts;
            if (nenner < 0) bestF += std::clamp(0.5 * (links - rechts) / nenner, -0.5, 0.5) * 0.01;
        }
        const double fc = grob + bestF;
        // Subtract its slowly varying complex amplitude: mixed to 0 Hz, smoothed forward and
        // backward by a 30-ms one-pole filter (a notch about ±5 Hz wide), mixed back.
        std::vector<cd> m(n);
        const cd s2 = std::polar(1.0, -2 * kPi * fc / f.rate);
        zeiger = {1, 0};
        for (std::size_t i = 0; i < n; ++i) {
            m[i] = cd(z[i]) * zeiger;
            zeiger *= s2;
        }
        cd fest{};
        std::size_t hoerbar = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!stille.in(static_cast<int>(i), static_cast<int>(i) + 1)) {
                fest += m[i];
                ++hoerbar;
            }
        fest /= static_cast<double>(std::max<std::size_t>(hoerbar, 1));
        const double a = 1 - std::exp(-1 / (0.03 * f.rate));
        cd y{};
        for (std::size_t i = 0; i < n; ++i) m[i] = y = y + a * (m[i] - y);
        y = {};
        for (std::size_t i = n; i-- > 0;) m[i] = y = y + a * (m[i] - y);
        // A carrier of one level all window long (no AGC working on it) is taken off as that
        // one tone: a beacon keyed on the same tone then loses only its mean, not its keying.
        double abweichung = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!stille.in(static_cast<int>(i), static_cast<int>(i) + 1)) abweichung += std::norm(m[i] - fest);
        const bool konstant = abweichung / static_cast<double>(std::max<std::size_t>(hoerbar, 1)) < 0.1 * std::norm(fest);
        if (konstant) std::fill(m.begin(), m.end(), fest);
        zeiger = {1, 0};
        for (std::size_t i = 0; i < n; ++i) {
            if (!stille.in(static_cast<int>(i), static_cast<int>(i) + 1)) z[i] -= cf(m[i] * std::conj(zeiger));
            zeiger *= s2;
        }
        if (!konstant) gesperrt.emplace_back(fc - 10, fc + 10);
    }
    return gesperrt;
}

}  // namespace Hoeren::Stufen

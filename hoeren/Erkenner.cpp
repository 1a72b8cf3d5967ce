#include "Erkenner.h"

#include "Schwelle.h"
#include "Tastung.h"
#include "scene/Baken.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>

#include <kissfft.hh>

namespace Hoeren {

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// One fine frame is an eighth of an element: the keying's edges fall within a few ms of a
// frame boundary, and a tone off its bin by half a bin turns by a tenth of a cycle in it.
constexpr double kFeinZiel = 0.00675;
// Amplitudes of the four power levels relative to full power (10-dB steps as published; the
// dashes are measured one by one afterwards, so steps of 8/6/6 dB only cost detection a trifle).
constexpr double kAmplitude[4] = {1.0, 0.316227766, 0.1, 0.0316227766};
// Pieces of the semi-coherent sum: short enough for a path that fades within half a second.
// Each holds the same share of the template's energy, about 0.15 s of full-power keying
// (0.15–0.3 s of time), so that under noise the sum is exactly gamma distributed.
constexpr double kSegment = 0.25;
constexpr double kSegmentEnergie = 0.15;
// Tone steps of the semi-coherent sum (pieces of ≥ 0.15 s resolve 3–6 Hz).
constexpr int kRaster = 9;
constexpr double kRasterSchritt = 1.5;

int segmentZahl(double sumV, double frameDauer) {
    return std::max(1, static_cast<int>(std::lround(sumV * frameDauer / kSegmentEnergie)));
}
// Candidates handed from the coarse search to the coherent one, and how many of them may lie
// within ±25 Hz: a weak beacon's keying makes several partial fits at its tone, one of them at
// its true start.
constexpr int kKandidaten = 48;
constexpr int kJeTon = 8;
// Coarse frames (8 fine frames long) start every kGrobHop fine frames.
constexpr int kGrobHop = 3;
// Half-width of the coherent search around a candidate's tone, Hz (the coarse bin is 7–8 Hz).
constexpr double kFeinSpanne = 6.0;
// Fine frames summed into one block of the tone search's FFT: 27 ms, which loses little at
// ±6 Hz, and the direct sum at the found tone takes the exact value anyway.
constexpr int kTonBlock = 4;
// The coherent search's starts around a candidate's coarse start, in fine frames: ±1, followed
// uphill by up to 8 more; then ±20 (±135 ms, two and a half elements) at the found tone alone,
// where the call sign's dots fit a start an element or two off nearly as well as the true one.
constexpr int kStartNah = 1;
constexpr int kStartBergauf = 8;
constexpr int kStartWeit = 20;
constexpr int kStartWeitGeprueft = 2;
// How much better, in units of the noise in the difference of two fits, another call may fit
// the slot than the scheduled one before the slot counts as that call's. Measured on the
// generator's slots (steady path, 12 kHz): with the scheduled call keyed at −23 and −22 dB, 4
// keeps 98.5 % of the slots that pass the threshold (0: 90 %); with the previous slot's call
// keyed 2 dB stronger instead, it lets 2 of 147 through (the old rule, clearly better by
// 2.5 σ of the sum, let 139 through).
constexpr double kRivalSpielraum = 4;
// Element lengths tried around each controller's figure: ±1 % in half-percent steps.
constexpr double kElementFaktoren[] = {0.99, 0.995, 1.0, 1.005, 1.01};
// A dash counts as heard at 1 % false alarm at its known tone and time.
constexpr double kStrichSchwelle = 4.605;

std::size_t naechsteZweierpotenz(std::size_t n) {
    std::size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

template <typename T>
T median(std::vector<T> v) {
    if (v.empty()) return T{};
    auto mitte = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mitte, v.end());
    return *mitte;
}

template <typename T>
T quantil(std::vector<T> v, double q) {
    if (v.empty()) return T{};
    auto stelle = v.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(v.size() - 1) * q);
    std::nth_element(v.begin(), stelle, v.end());
    return *stelle;
}

// A template's weight per fine frame: the share of the frame that is keyed, times the level.
struct Gewichte {
    std::vector<int> frame;
    std::vector<float> wert;
};

struct Raster {
    double beginn;  // s from the slot boundary of sample 0
    double rate;
    int h;          // samples per fine frame
    double H;       // s per fine frame
    int frames;
    double mitteZeit(int n) const { return beginn + (n * h + (h - 1) / 2.0) / rate; }
    double startZeit(int n) const { return beginn + n * h / rate; }
};

// Transmitters shape their keying: each stretch rises and falls over a few ms (a raised
// cosine inside the stretch), so a dot carries less energy than its length suggests.
constexpr double kFlanke = 0.005;

// Key-down energy (envelope integral) of a stretch of length `laenge` from its start up to x.
double flankenIntegral(double x, double laenge) {
    const double r = std::min(kFlanke, laenge / 2);
    auto anstieg = [r](double u) { return 0.5 * (u - r / kPi * std::sin(kPi * u / r)); };
    x = std::clamp(x, 0.0, laenge);
    if (x <= r) return anstieg(x);
    if (x <= laenge - r) return anstieg(r) + (x - r);
    return anstieg(r) + (laenge - 2 * r) + (anstieg(r) - anstieg(laenge - x));
}

Gewichte gewichte(const std::vector<Zeichen>& zeichen, double tau, const Raster& r) {
    Gewichte g;
    for (const auto& z : zeichen) {
        const double a = tau + z.beginn, e = tau + z.ende, laenge = z.ende - z.beginn;
        int n0 = static_cast<int>(std::floor((a - r.beginn) / r.H));
        int n1 = static_cast<int>(std::floor((e - r.beginn) / r.H));
        n0 = std::max(n0, 0);
        n1 = std::min(n1, r.frames - 1);
        for (int n = n0; n <= n1; ++n) {
            const double fa = r.startZeit(n), fe = fa + r.H;
            const double anteil = (flankenIntegral(fe - a, laenge) - flankenIntegral(fa - a, laenge)) / r.H;
            if (anteil <= 1e-6) continue;
            g.frame.push_back(n);
            g.wert.push_back(static_cast<float>(anteil * kAmplitude[z.stufe]));
        }
    }
    return g;
}

// The template's coherent span: the width of a uniform stretch with the same spread in time
// of its energy (√12 · standard deviation).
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

// e^{-j2π·f·t_n} for every fine frame's centre time, by recurrence (t_n is linear in n).
void drehung(const Raster& r, double f, std::vector<cd>& aus) {
    aus.resize(static_cast<size_t>(r.frames));
    const cd schritt = std::polar(1.0, -2 * kPi * f * r.H);
    cd z = std::polar(1.0, -2 * kPi * f * r.mitteZeit(0));
    for (int n = 0; n < r.frames; ++n) {
        if ((n & 255) == 0) z = std::polar(1.0, -2 * kPi * f * r.mitteZeit(n));
        aus[static_cast<size_t>(n)] = z;
        z *= schritt;
    }
}

struct Kandidat {
    int steuerung, lag, bin;
    double wert;
};

struct Treffer {
    double evidenz = -1e9;
    bool kohaerent = true;
    int steuerung = 0;
    double tau = 0;
    int shift = 0;        // fine frames after the earliest start
    int bin = 0;          // fine bin
    double delta = 0;     // Hz off the fine bin's frequency
    double sigma2 = 1;
    std::vector<Zeichen> zeichen;  // the keying as fitted (the element within ±1 %)
    double element = 0;
};

// Another beacon's call found keying in the slot.
struct Rivale {
    int bake = -1, steuerung = 0;
    double tau = 0;
};

class Analyse {
public:
    Analyse(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich)
        : f_(f), slot_(slot), band_(band), bereich_(bereich) {}
    Befund lauf();

private:
    void austasten();
    void grobSpektrum();
    bool traegerEntfernen();
    bool tastetWieRuf(double fRel) const;
    void feinSpektrum();
    std::vector<Kandidat> grobSuche();
    Treffer fein(const Kandidat& k);
    std::optional<Rivale> rivalGewinnt(const Treffer& t);
    std::vector<Rivale> rivalen_;  // found keying this slot
    void verfeinern(Treffer& t);
    std::vector<cd> gedreht(const Treffer& t) const;
    bool messen(const Treffer& t, Befund& b);
    cd summe(const Gewichte& g, int shift, std::span<const cf> y, double delta) const;
    // Templates are laid on the fine frames at the earliest start searched; later starts are
    // whole frames later (the search steps by frames), so one layout serves every start.
    double basisTau(int c) const { return kSteuerungen[static_cast<size_t>(c)].versatz + kVerzugMin; }
    std::array<Gewichte, 2> basis_;
    std::vector<cd> rasterStart_, rasterSchritt_;  // the semi-coherent sum's tone grid per frame
    std::span<const cf> reihe(int j) const { return {y2_.data() + static_cast<size_t>(j) * static_cast<size_t>(r_.frames), static_cast<size_t>(r_.frames)}; }
    void schwellen(int c, double sumV, double sumV2, int rausch, double& tCoh, double& tSemi);
    double zellenKoh(int c) const;

    const Fenster& f_;
    std::int64_t slot_;
    int band_;
    Suchbereich bereich_;
    int bake_ = 0;
    std::vector<cf> z_;
    // Samples without audio: before the recording began, or digital silence (a muted receiver,
    // a stopped player). Prefix counts, so that any stretch is asked in one step.
    std::vector<int> stummBis_;
    bool stumm(int von, int bis) const {
        von = std::clamp(von, 0, static_cast<int>(z_.size()));
        bis = std::clamp(bis, von, static_cast<int>(z_.size()));
        return stummBis_[static_cast<size_t>(bis)] != stummBis_[static_cast<size_t>(von)];
    }
    double stummeSekunden_ = 0;
    void stilleFinden();
    Raster r_{};
    // Coarse spectrogram: frames of 8 fine frames every 2, powers of the bins in range.
    int n1_ = 0, m1_ = 0, kLo1_ = 0, bins1_ = 0;
    std::vector<float> p1_;  // [m * bins1 + j]
    std::vector<float> g1_;  // noise level per coarse frame (the AGC's doing)
    std::vector<std::pair<double, double>> gesperrt_;  // Hz around removed carriers
    // Fine frames: complex, level-normalised, absolute phase.
    int n2_ = 0, kLo2_ = 0, bins2_ = 0;
    std::vector<cf> y2_;     // [j * frames + n]
    std::vector<uint8_t> gueltig_;
    std::vector<std::vector<Zeichen>> eigene_;  // the scheduled call, per controller
    // The slot's most extreme value of each statistic, for calibration.
    struct Extrem {
        double evidenz = -1e9, stat = 0, theta = 1;
        int rausch = 0;
        double zellen = 0, k = 1;
    };
    Extrem extremKoh_, extremSemi_;
    double zellenKoh_ = 0, zellenSemi_ = 0;

public:
    Rohwerte rohwerte() const {
        Rohwerte r;
        if (extremKoh_.zellen > 0) {
            r.kohaerentQ = exponentialFehlalarm(extremKoh_.stat, extremKoh_.rausch);
            r.kohaerentZellen = extremKoh_.zellen;
        }
        if (extremSemi_.zellen > 0) {
            r.semiQ = gammaFehlalarm(extremSemi_.k, extremSemi_.theta, extremSemi_.stat, extremSemi_.rausch);
            r.semiZellen = extremSemi_.zellen;
        }
        return r;
    }
};

void Analyse::stilleFinden() {
    // Digital zeros, or a level 30 dB under the window's usual one, in 1-ms blocks: no noise
    // there to judge a beacon against, and a level normalised across the edge would make keying
    // out of nothing. With 5 ms either side for the band filter's ringing at the edge.
    const int b = std::max(1, static_cast<int>(std::lround(f_.rate / 1000)));
    const int bloecke = static_cast<int>(z_.size()) / b;
    std::vector<float> p(static_cast<size_t>(bloecke));
    std::vector<float> hoerbar;
    for (int i = 0; i < bloecke; ++i) {
        float summe = 0;
        for (int k = 0; k < b; ++k) summe += std::norm(z_[static_cast<size_t>(i * b + k)]);
        p[static_cast<size_t>(i)] = summe / static_cast<float>(b);
        if (static_cast<size_t>(i * b) >= f_.gueltigAb && summe > 0) hoerbar.push_back(p[static_cast<size_t>(i)]);
    }
    // The usual level: three quarters of the blocks with any audio lie below it, so a receiver
    // muted for most of the window still sets it by the rest.
    const float pegel = quantil(hoerbar, 0.75);
    std::vector<uint8_t> ohne(z_.size(), 0);
    for (std::size_t i = 0; i < std::min(f_.gueltigAb, z_.size()); ++i) ohne[i] = 1;
    const int rand = 5;
    int stummeBloecke = 0;
    const double blockDauer = b / f_.rate;
    const int slotAnfang = static_cast<int>(std::lround(-f_.beginn / blockDauer));
    const int slotEnde = static_cast<int>(std::lround((kFensterNach - f_.beginn) / blockDauer));
    for (int i = 0; i < bloecke; ++i) {
        if (static_cast<size_t>(i * b) < f_.gueltigAb) continue;
        if (!(p[static_cast<size_t>(i)] <= 1e-3f * pegel)) continue;
        if (i >= slotAnfang && i < slotEnde) ++stummeBloecke;
        const int von = std::max(0, (i - rand) * b), bis = std::min(static_cast<int>(z_.size()), (i + 1 + rand) * b);
        std::fill(ohne.begin() + von, ohne.begin() + bis, uint8_t{1});
    }
    stummeSekunden_ = stummeBloecke * blockDauer;
    stummBis_.assign(z_.size() + 1, 0);
    for (std::size_t i = 0; i < z_.size(); ++i) {
        stummBis_[i + 1] = stummBis_[i] + ohne[i];
        if (ohne[i]) z_[i] = {};
    }
}

void Analyse::austasten() {
    // Impulses are short and wide; a keyed tone lasts at least an element. A 1-ms block that
    // stands 8 dB over the quieter of its two sides (each 20 ms, 3 ms away) is blanked with a
    // block either side.
    const int b = std::max(1, static_cast<int>(std::lround(f_.rate / 1000)));
    const int bloecke = static_cast<int>(z_.size()) / b;
    std::vector<float> p(static_cast<size_t>(bloecke));
    for (int i = 0; i < bloecke; ++i) {
        float s = 0;
        for (int k = 0; k < b; ++k) s += std::norm(z_[static_cast<size_t>(i * b + k)]);
        p[static_cast<size_t>(i)] = s / static_cast<float>(b);
    }
    std::vector<uint8_t> weg(static_cast<size_t>(bloecke), 0);
    std::vector<float> links, rechts;
    float pegel = 0;
    for (int i = 0; i < bloecke; ++i) {
        // The sides move little from block to block: their level is found every 4th block.
        if (i % 4 == 0) {
            links.clear();
            rechts.clear();
            for (int k = i - 22; k <= i - 3; ++k)
                if (k >= 0) links.push_back(p[static_cast<size_t>(k)]);
            for (int k = i + 6; k <= i + 25; ++k)
                if (k < bloecke) rechts.push_back(p[static_cast<size_t>(k)]);
            pegel = 0;
            if (!links.empty()) pegel = median(links);
            if (!rechts.empty()) pegel = std::max(pegel, median(rechts));
        }
        if (pegel > 0 && p[static_cast<size_t>(i)] > 6.3f * pegel)
            for (int k = std::max(0, i - 2); k <= std::min(bloecke - 1, i + 2); ++k) weg[static_cast<size_t>(k)] = 1;
    }
    for (int i = 0; i < bloecke; ++i)
        if (weg[static_cast<size_t>(i)])
            for (int k = 0; k < b; ++k) z_[static_cast<size_t>(i * b + k)] = {};
}

void Analyse::grobSpektrum() {
    const int fenster = 8 * r_.h, hop = kGrobHop * r_.h;
    n1_ = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(2 * fenster)));
    m1_ = (static_cast<int>(z_.size()) - fenster) / hop + 1;
    const double df = f_.rate / n1_;
    kLo1_ = static_cast<int>(std::ceil((bereich_.von - f_.mitte) / df));
    const int kHi = static_cast<int>(std::floor((bereich_.bis - f_.mitte) / df));
    bins1_ = std::max(0, kHi - kLo1_ + 1);
    p1_.assign(static_cast<size_t>(m1_ * bins1_), 0);
    g1_.assign(static_cast<size_t>(m1_), 0);
    kissfft<float> fft(static_cast<size_t>(n1_), false);
    std::vector<cf> ein(static_cast<size_t>(n1_)), aus(static_cast<size_t>(n1_));
    std::vector<float> zeile(static_cast<size_t>(bins1_));
    for (int m = 0; m < m1_; ++m) {
        const int s = m * hop;
        if (stumm(s, s + fenster)) continue;
        std::fill(ein.begin(), ein.end(), cf{});
        std::copy_n(z_.begin() + s, fenster, ein.begin());
        fft.transform(ein.data(), aus.data());
        for (int j = 0; j < bins1_; ++j) {
            int k = kLo1_ + j;
            if (k < 0) k += n1_;
            zeile[static_cast<size_t>(j)] = p1_[static_cast<size_t>(m * bins1_ + j)] = std::norm(aus[static_cast<size_t>(k)]);
        }
        // A third of the bins tell the level as well as all of them.
        std::vector<float> teil;
        for (std::size_t j = 0; j < zeile.size(); j += 3) teil.push_back(zeile[j]);
        g1_[static_cast<size_t>(m)] = median(teil);
    }
    // The level changes no faster than an AGC's attack: a median over five frames (68 ms)
    // keeps a single odd frame out.
    std::vector<float> glatt(g1_.size());
    for (int m = 0; m < m1_; ++m) {
        std::vector<float> nachbarn;
        for (int k = m - 2; k <= m + 2; ++k)
            if (k >= 0 && k < m1_ && g1_[static_cast<size_t>(k)] > 0) nachbarn.push_back(g1_[static_cast<size_t>(k)]);
        glatt[static_cast<size_t>(m)] = g1_[static_cast<size_t>(m)] > 0 && !nachbarn.empty() ? median(nachbarn) : 0;
    }
    g1_ = std::move(glatt);
}

bool Analyse::traegerEntfernen() {
    // A carrier is on all the time; a beacon is off for a good part of the slot. So a bin whose
    // quietest fifth of half-second frames still stands 9 dB over its neighbours' holds a
    // carrier... Half-second Hann frames: 2-Hz bins whose leakage dies within a few bins.
    const int laenge = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(f_.rate * 0.4)));
    const int frames = static_cast<int>(z_.size()) / laenge;
    const double df = f_.rate / laenge;
    const int kLo = static_cast<int>(std::ceil((bereich_.von - f_.mitte) / df));
    const int kHi = static_cast<int>(std::floor((bereich_.bis - f_.mitte) / df));
    const int bins = kHi - kLo + 1;
    if (frames < 5 || bins < 40) return false;
    kissfft<float> fft(static_cast<size_t>(laenge), false);
    std::vector<cf> ein(static_cast<size_t>(laenge)), aus(static_cast<size_t>(laenge));
    std::vector<float> fenster(static_cast<size_t>(laenge));
    for (int i = 0; i < laenge; ++i) fenster[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * i / laenge));
    std::vector<std::vector<float>> leistungen(static_cast<size_t>(bins));
    for (int m = 0; m < frames; ++m) {
        const int s0 = m * laenge;
        if (stumm(s0, s0 + laenge)) continue;
        for (int i = 0; i < laenge; ++i) ein[static_cast<size_t>(i)] = z_[static_cast<size_t>(s0 + i)] * fenster[static_cast<size_t>(i)];
        fft.transform(ein.data(), aus.data());
        for (int j = 0; j < bins; ++j)
            leistungen[static_cast<size_t>(j)].push_back(std::norm(aus[static_cast<size_t>(((kLo + j) % laenge + laenge) % laenge)]));
    }
    if (leistungen[0].size() < 5) return false;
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
        if (umgebung > 0 && q > 8 * umgebung && stetig && !tastetWieRuf((kLo + j) * df)) traeger.push_back((kLo + j) * df);
    }
    if (traeger.empty()) return false;
    const auto n = z_.size();
    for (double grob : traeger) {
        // Its frequency to a hundredth of a Hz: mixed down, averaged in 8-ms blocks, then
        // searched ±5 Hz over the whole window.
        const int block = std::max(1, static_cast<int>(f_.rate / 125));
        std::vector<cd> b;
        cd zeiger{1, 0};
        const cd schritt = std::polar(1.0, -2 * kPi * grob / f_.rate);
        cd acc{};
        for (std::size_t i = 0; i < n; ++i) {
            acc += cd(z_[i]) * zeiger;
            zeiger *= schritt;
            if ((i + 1) % static_cast<std::size_t>(block) == 0) {
                b.push_back(acc);
                acc = {};
            }
        }
        const double blockZeit = block / f_.rate;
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
        const cd s2 = std::polar(1.0, -2 * kPi * fc / f_.rate);
        zeiger = {1, 0};
        for (std::size_t i = 0; i < n; ++i) {
            m[i] = cd(z_[i]) * zeiger;
            zeiger *= s2;
        }
        cd fest{};
        std::size_t hoerbar = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!stumm(static_cast<int>(i), static_cast<int>(i) + 1)) {
                fest += m[i];
                ++hoerbar;
            }
        fest /= static_cast<double>(std::max<std::size_t>(hoerbar, 1));
        const double a = 1 - std::exp(-1 / (0.03 * f_.rate));
        cd y{};
        for (std::size_t i = 0; i < n; ++i) m[i] = y = y + a * (m[i] - y);
        y = {};
        for (std::size_t i = n; i-- > 0;) m[i] = y = y + a * (m[i] - y);
        // A carrier of one level all window long (no AGC working on it) is taken off as that
        // one tone: a beacon keyed on the same tone then loses only its mean, not its keying.
        double abweichung = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!stumm(static_cast<int>(i), static_cast<int>(i) + 1)) abweichung += std::norm(m[i] - fest);
        const bool konstant = abweichung / static_cast<double>(std::max<std::size_t>(hoerbar, 1)) < 0.1 * std::norm(fest);
        if (konstant) std::fill(m.begin(), m.end(), fest);
        zeiger = {1, 0};
        for (std::size_t i = 0; i < n; ++i) {
            if (!stumm(static_cast<int>(i), static_cast<int>(i) + 1)) z_[i] -= cf(m[i] * std::conj(zeiger));
            zeiger *= s2;
        }
        if (!konstant) gesperrt_.emplace_back(fc - 10, fc + 10);
    }
    return true;
}

bool Analyse::tastetWieRuf(double fRel) const {
    // A carrier never keys. A beacon is off in its call's gaps (between letters, before and
    // between the dashes): at some start and controller, the bin drops there to a quarter of
    // its key-down level or below. 20-ms blocks: a 50-Hz band, inside a 3-element gap.
    const int b = std::max(1, static_cast<int>(std::lround(f_.rate * 0.02)));
    const double B = b / f_.rate;
    const int bloecke = static_cast<int>(z_.size()) / b;
    std::vector<double> summe(static_cast<size_t>(bloecke + 1), 0);
    std::vector<int> zahl(static_cast<size_t>(bloecke + 1), 0);
    const cd schritt = std::polar(1.0, -2 * kPi * fRel / f_.rate);
    cd zeiger{1, 0};
    for (int k = 0; k < bloecke; ++k) {
        cd acc{};
        for (int i = 0; i < b; ++i) {
            acc += cd(z_[static_cast<size_t>(k * b + i)]) * zeiger;
            zeiger *= schritt;
        }
        const bool da = !stumm(k * b, (k + 1) * b);
        summe[static_cast<size_t>(k + 1)] = summe[static_cast<size_t>(k)] + (da ? std::norm(acc) : 0.0);
        zahl[static_cast<size_t>(k + 1)] = zahl[static_cast<size_t>(k)] + da;
    }
    // Blocks wholly inside [t0, t1] (s from the slot boundary), 5 ms in from each end.
    auto mittel = [&](double t0, double t1, double& s, int& n) {
        const int lo = std::max(0, static_cast<int>(std::ceil((t0 + 0.005 - f_.beginn) / B)));
        const int hi = std::min(bloecke, static_cast<int>(std::floor((t1 - 0.005 - f_.beginn) / B)));
        if (hi <= lo) return;
        s += summe[static_cast<size_t>(hi)] - summe[static_cast<size_t>(lo)];
        n += zahl[static_cast<size_t>(hi)] - zahl[static_cast<size_t>(lo)];
    };
    for (int c = 0; c < 2; ++c) {
        const auto& st = kSteuerungen[static_cast<size_t>(c)];
        const auto& z = eigene_[static_cast<size_t>(c)];
        for (double v = kVerzugMin; v <= kVerzugMax + 1e-9; v += 0.01) {
            const double tau = st.versatz + v;
            double an = 0, aus = 0;
            int nAn = 0, nAus = 0;
            for (std::size_t i = 0; i < z.size(); ++i) {
                if (z[i].stufe == 0) mittel(tau + z[i].beginn, tau + z[i].ende, an, nAn);
                // Gaps of a letter space or more; the dashes' gaps too (the levels after the
                // first are low enough to count as off).
                if (i + 1 < z.size() && z[i + 1].beginn - z[i].ende > 2.5 * st.element)
                    mittel(tau + z[i].ende, tau + z[i + 1].beginn, aus, nAus);
            }
            if (nAn > 0 && nAus > 0 && aus / nAus < 0.25 * (an / nAn)) return true;
        }
    }
    return false;
}

void Analyse::feinSpektrum() {
    n2_ = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(4 * r_.h)));
    const double df = f_.rate / n2_;
    kLo2_ = static_cast<int>(std::floor((bereich_.von - f_.mitte) / df)) - 1;
    const int kHi = static_cast<int>(std::ceil((bereich_.bis - f_.mitte) / df)) + 1;
    bins2_ = kHi - kLo2_ + 1;
    y2_.assign(static_cast<size_t>(bins2_ * r_.frames), cf{});
    gueltig_.assign(static_cast<size_t>(r_.frames), 0);
    kissfft<float> fft(static_cast<size_t>(n2_), false);
    std::vector<cf> ein(static_cast<size_t>(n2_)), aus(static_cast<size_t>(n2_));
    const double hop1 = static_cast<double>(kGrobHop) * r_.h;
    for (int n = 0; n < r_.frames; ++n) {
        const int s = n * r_.h;
        if (stumm(s, s + r_.h)) continue;
        // The level at this frame's centre, from the coarse frames' (centres at 8h + 2h·m).
        const double lage = (s + r_.h / 2.0 - 4.0 * r_.h) / hop1;
        const int m0 = std::clamp(static_cast<int>(std::floor(lage)), 0, m1_ - 1);
        const int m1 = std::min(m0 + 1, m1_ - 1);
        const double t = std::clamp(lage - m0, 0.0, 1.0);
        const double ga = g1_[static_cast<size_t>(m0)], gb = g1_[static_cast<size_t>(m1)];
        const double g = ga > 0 && gb > 0 ? ga + t * (gb - ga) : std::max(ga, gb);
        if (g <= 0) continue;
        gueltig_[static_cast<size_t>(n)] = 1;
        std::fill(ein.begin(), ein.end(), cf{});
        std::copy_n(z_.begin() + s, r_.h, ein.begin());
        fft.transform(ein.data(), aus.data());
        const double skala = 1 / std::sqrt(g);
        // Absolute phase: as if every frame were mixed by the same oscillator.
        const double grund = -2 * kPi * static_cast<double>(s % n2_) / n2_;
        cd dreh = std::polar(skala, grund * kLo2_);
        const cd schritt = std::polar(1.0, grund);
        for (int j = 0; j < bins2_; ++j) {
            const int k = kLo2_ + j;
            const int kk = ((k % n2_) + n2_) % n2_;
            y2_[static_cast<size_t>(j * r_.frames + n)] = aus[static_cast<size_t>(kk)] * cf(dreh);
            dreh *= schritt;
        }
    }
}

std::vector<Kandidat> Analyse::grobSuche() {
    // Energy per coarse bin and frame over its usual level, summed over the frames whose
    // centres lie in the keyed stretches: noncoherent, cheap, only to rank where to look.
    std::vector<float> fw(static_cast<size_t>(bins1_));
    {
        std::vector<float> f(static_cast<size_t>(bins1_));
        std::vector<float> spalte;
        for (int j = 0; j < bins1_; ++j) {
            spalte.clear();
            for (int m = 0; m < m1_; ++m)
                if (g1_[static_cast<size_t>(m)] > 0 && m % 2 == 0) spalte.push_back(p1_[static_cast<size_t>(m * bins1_ + j)] / g1_[static_cast<size_t>(m)]);
            f[static_cast<size_t>(j)] = median(spalte);
        }
        for (int j = 0; j < bins1_; ++j) {
            std::vector<float> nachbarn;
            for (int k = std::max(0, j - 8); k <= std::min(bins1_ - 1, j + 8); ++k) nachbarn.push_back(f[static_cast<size_t>(k)]);
            fw[static_cast<size_t>(j)] = median(nachbarn);
        }
    }
    const double df = f_.rate / n1_;
    std::vector<uint8_t> gesperrt(static_cast<size_t>(bins1_), 0);
    for (int j = 0; j < bins1_; ++j) {
        const double fr = (kLo1_ + j) * df + f_.mitte;
        for (const auto& [a, b] : gesperrt_)
            if (fr >= a && fr <= b) gesperrt[static_cast<size_t>(j)] = 1;
    }
    // Prefix sums over frames, bin by bin.
    std::vector<float> summen(static_cast<size_t>((m1_ + 1) * bins1_), 0);
    std::vector<int> anzahl(static_cast<size_t>(m1_ + 1), 0);
    for (int m = 0; m < m1_; ++m) {
        const float g = g1_[static_cast<size_t>(m)];
        anzahl[static_cast<size_t>(m + 1)] = anzahl[static_cast<size_t>(m)] + (g > 0);
        for (int j = 0; j < bins1_; ++j) {
            float e = 0;
            if (g > 0 && fw[static_cast<size_t>(j)] > 0 && !gesperrt[static_cast<size_t>(j)])
                e = p1_[static_cast<size_t>(m * bins1_ + j)] / (g * fw[static_cast<size_t>(j)]) - 1;
            summen[static_cast<size_t>((m + 1) * bins1_ + j)] = summen[static_cast<size_t>(m * bins1_ + j)] + e;
        }
    }
    const double hop = kGrobHop * r_.H;
    const int lags = static_cast<int>((kVerzugMax - kVerzugMin) / hop) + 1;
    std::vector<float> stat(static_cast<size_t>(2 * lags * bins1_), -1e9f);
    std::vector<double> acc(static_cast<size_t>(bins1_));
    for (int c = 0; c < 2; ++c) {
        for (int l = 0; l < lags; ++l) {
            const double tau = kSteuerungen[static_cast<size_t>(c)].versatz + kVerzugMin + l * hop;
            std::fill(acc.begin(), acc.end(), 0.0);
            int k = 0;
            for (const auto& z : eigene_[static_cast<size_t>(c)]) {
                if (z.stufe != 0) continue;
                // Coarse frame m is centred 4 + kGrobHop·m fine frames after the window's start.
                const double mitte = 4.0 / kGrobHop;
                const double a = (tau + z.beginn - r_.beginn) / hop - mitte, e = (tau + z.ende - r_.beginn) / hop - mitte;
                const int lo = std::max(0, static_cast<int>(std::ceil(a)));
                const int hi = std::min(m1_ - 1, static_cast<int>(std::floor(e)));
                if (hi < lo) continue;
                k += anzahl[static_cast<size_t>(hi + 1)] - anzahl[static_cast<size_t>(lo)];
                const float* oben = &summen[static_cast<size_t>((hi + 1) * bins1_)];
                const float* unten = &summen[static_cast<size_t>(lo * bins1_)];
                for (int j = 0; j < bins1_; ++j) acc[static_cast<size_t>(j)] += oben[j] - unten[j];
            }
            if (k == 0) continue;
            const double norm = 1 / std::sqrt(static_cast<double>(k));
            for (int j = 0; j < bins1_; ++j)
                stat[static_cast<size_t>((c * lags + l) * bins1_ + j)] = static_cast<float>(acc[static_cast<size_t>(j)] * norm);
        }
    }
    // The strongest local maxima (±3 lags, ±2 bins) of each controller.
    std::vector<Kandidat> alle;
    for (int c = 0; c < 2; ++c)
        for (int l = 0; l < lags; ++l)
            for (int j = 0; j < bins1_; ++j) {
                const float w = stat[static_cast<size_t>((c * lags + l) * bins1_ + j)];
                if (w <= -1e8f) continue;
                bool max = true;
                for (int dl = -3; dl <= 3 && max; ++dl)
                    for (int dj = -2; dj <= 2; ++dj) {
                        const int l2 = l + dl, j2 = j + dj;
                        if ((dl == 0 && dj == 0) || l2 < 0 || l2 >= lags || j2 < 0 || j2 >= bins1_) continue;
                        const float w2 = stat[static_cast<size_t>((c * lags + l2) * bins1_ + j2)];
                        if (w2 > w || (w2 == w && (dl < 0 || (dl == 0 && dj < 0)))) {
                            max = false;
                            break;
                        }
                    }
                if (max) alle.push_back({c, l, j, w});
            }
    // The strongest, but no more than kJeTon within ±25 Hz: a strong signal's many partial fits
    // must not crowd out a weak one elsewhere in the passband.
    std::sort(alle.begin(), alle.end(), [](const Kandidat& a, const Kandidat& b) { return a.wert > b.wert; });
    std::vector<Kandidat> gewaehlt;
    const int nah = static_cast<int>(std::ceil(25 / df));
    for (const auto& k : alle) {
        if (gewaehlt.size() >= static_cast<size_t>(kKandidaten)) break;
        const auto dicht = std::count_if(gewaehlt.begin(), gewaehlt.end(), [&](const Kandidat& g) { return std::abs(g.bin - k.bin) <= nah; });
        if (dicht < kJeTon) gewaehlt.push_back(k);
    }
    return gewaehlt;
}

cd Analyse::summe(const Gewichte& g, int shift, std::span<const cf> y, double delta) const {
    cd s{};
    if (g.frame.empty()) return s;
    // Frame centres are evenly spaced: the phase turns by the same step from frame to frame.
    const int n0 = g.frame.front() + shift;
    const cd schritt = std::polar(1.0, -2 * kPi * delta * r_.H);
    cd dreh = std::polar(1.0, -2 * kPi * delta * r_.mitteZeit(n0));
    int bei = n0;
    for (std::size_t i = 0; i < g.frame.size(); ++i) {
        const int n = g.frame[i] + shift;
        while (bei < n) {
            dreh *= schritt;
            ++bei;
        }
        if (n < 0 || n >= r_.frames || !gueltig_[static_cast<size_t>(n)]) continue;
        s += static_cast<double>(g.wert[i]) * cd(y[static_cast<size_t>(n)]) * dreh;
    }
    return s;
}

// Per call, controller and size of search; the gamma threshold costs milliseconds to find.
struct SchwellenSchluessel {
    int bake, steuerung, breite, rausch, segmente;
    auto operator<=>(const SchwellenSchluessel&) const = default;
};

// Shared by every detector in the process, whatever thread it runs on; never destroyed, so that
// a detector still running while the program ends finds it.
struct Schwellenmerker {
    std::mutex m;
    std::map<SchwellenSchluessel, std::pair<double, double>> werte;
};
Schwellenmerker& schwellenmerker() {
    static auto* s = new Schwellenmerker;
    return *s;
}

double Analyse::zellenKoh(int c) const {
    const auto& st = kSteuerungen[static_cast<size_t>(c)];
    return suchzellen(bereich_.bis - bereich_.von, kohaerenteSpanne(eigene_[static_cast<size_t>(c)]), kVerzugMax - kVerzugMin,
                      st.element);
}

void Analyse::schwellen(int c, double sumV, double sumV2, int rausch, double& tCoh, double& tSemi) {
    zellenKoh_ = zellenKoh(c);
    zellenSemi_ = suchzellen(bereich_.bis - bereich_.von, kSegment, kVerzugMax - kVerzugMin,
                             kSteuerungen[static_cast<size_t>(c)].element);
    Schwellenmerker& merker = schwellenmerker();
    // The noise estimate's frame count only matters in its hundreds.
    const int rauschGerundet = std::max(50, (rausch + 25) / 50 * 50);
    const SchwellenSchluessel key{bake_, c, static_cast<int>(bereich_.bis - bereich_.von), rauschGerundet,
                                  static_cast<int>(std::lround(sumV * sumV / sumV2))};
    {
        const std::lock_guard lock(merker.m);
        if (auto it = merker.werte.find(key); it != merker.werte.end()) {
            tCoh = it->second.first;
            tSemi = it->second.second;
            return;
        }
    }
    const auto& st = kSteuerungen[static_cast<size_t>(c)];
    const double breite = bereich_.bis - bereich_.von;
    const double verzug = kVerzugMax - kVerzugMin;
    tCoh = exponentialSchwelle(kZellenFaktorKohaerent * zellenKoh(c), kFehlalarmEntwurf * kAnteilKohaerent, rauschGerundet);
    tSemi = gammaSchwelle(sumV, sumV2, kZellenFaktorSemi * suchzellen(breite, kSegment, verzug, st.element),
                          kFehlalarmEntwurf * kAnteilSemi, rauschGerundet);
    const std::lock_guard lock(merker.m);
    merker.werte.emplace(key, std::make_pair(tCoh, tSemi));
}

Treffer Analyse::fein(const Kandidat& k) {
    Treffer best;
    const double df1 = f_.rate / n1_, df2 = f_.rate / n2_;
    const double fRel = (kLo1_ + k.bin) * df1;
    const int k2 = static_cast<int>(std::lround(fRel / df2));
    const int j2 = std::clamp(k2 - kLo2_, 0, bins2_ - 1);
    const double delta0 = fRel - (kLo2_ + j2) * df2;
    const auto y = reihe(j2);
    const int c = k.steuerung;
    const auto& basis = basis_[static_cast<size_t>(c)];  // the template at the earliest start
    const int lagFrames = kGrobHop * k.lag;

    // The noise: this bin's frames away from the keying (three frames' margin).
    std::vector<uint8_t> belegt(static_cast<size_t>(r_.frames), 0);
    for (int n0 : basis.frame)
        for (int d = -3; d <= 3; ++d) {
            const int n = n0 + lagFrames + d;
            if (n >= 0 && n < r_.frames) belegt[static_cast<size_t>(n)] = 1;
        }
    double rausch = 0;
    int nRausch = 0;
    for (int n = 0; n < r_.frames; ++n)
        if (gueltig_[static_cast<size_t>(n)] && !belegt[static_cast<size_t>(n)]) {
            rausch += std::norm(y[static_cast<size_t>(n)]);
            ++nRausch;
        }
    if (nRausch < 20 || rausch <= 0) return best;
    const double sigma2 = rausch / nRausch;
    // Where the noise's spectrum is not flat across a frame's band (near the receiver's
    // passband edges), neighbouring frames' noise is correlated and a sum over a run of keyed
    // frames varies more than its count says. The lag-1 correlation, from the noise frames of
    // this bin and its two neighbours (the spectrum's shape changes slowly), corrects for it.
    cd rho{};
    int nRho = 0;
    for (int dj = -1; dj <= 1; ++dj) {
        const int j = j2 + dj;
        if (j < 0 || j >= bins2_) continue;
        const auto yy = reihe(j);
        double leistung = 0;
        cd summe1{};
        int paare = 0;
        for (int n = 0; n + 1 < r_.frames; ++n) {
            if (!gueltig_[static_cast<size_t>(n)] || !gueltig_[static_cast<size_t>(n + 1)] || belegt[static_cast<size_t>(n)] ||
                belegt[static_cast<size_t>(n + 1)])
                continue;
            summe1 += cd(yy[static_cast<size_t>(n + 1)]) * std::conj(cd(yy[static_cast<size_t>(n)]));
            leistung += std::norm(yy[static_cast<size_t>(n)]);
            ++paare;
        }
        if (leistung > 0) {
            rho += summe1 / leistung;
            ++nRho;
        }
    }
    if (nRho > 0) rho /= nRho;

    const int n3 = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(r_.frames / kTonBlock + 1)));
    // Made per call: its twiddles cost microseconds, once per candidate.
    const kissfft<float> fft(static_cast<size_t>(n3), false);
    std::vector<cf> u(static_cast<size_t>(n3)), U(static_cast<size_t>(n3));
    const double blockZeit = kTonBlock * r_.H;
    const int kMax = static_cast<int>(kFeinSpanne * n3 * blockZeit);
    std::vector<cd> rot;
    drehung(r_, delta0, rot);
    std::vector<cd> yr(static_cast<size_t>(r_.frames));
    for (int n = 0; n < r_.frames; ++n) yr[static_cast<size_t>(n)] = cd(y[static_cast<size_t>(n)]) * rot[static_cast<size_t>(n)];

    const int lagMax = static_cast<int>(std::lround((kVerzugMax - kVerzugMin) / r_.H));
    std::vector<cd> zs;
    // The best coherent fit so far: its tone serves the wide search of starts.
    double kohP = -1, kohDelta = 0;
    // semiAuch: the semi-coherent statistic too (not at the starts that only the coherent fit
    // found: its extremes on noise would grow for nothing a fading path gains).
    auto pruefe = [&](int shift, bool semiAuch) {
        if (shift < -1 || shift > lagMax + 1) return;
        std::fill(u.begin(), u.end(), cf{});
        double sumV = 0;
        for (std::size_t i = 0; i < basis.frame.size(); ++i) {
            const int n = basis.frame[i] + shift;
            if (n >= 0 && n < r_.frames && gueltig_[static_cast<size_t>(n)]) sumV += static_cast<double>(basis.wert[i]) * basis.wert[i];
        }
        if (sumV <= 0) return;
        const int segmente = segmentZahl(sumV, r_.H);
        zs.assign(static_cast<size_t>(segmente * kRaster), cd{});
        double kum = 0;
        for (std::size_t i = 0; i < basis.frame.size(); ++i) {
            const int n = basis.frame[i] + shift;
            if (n < 0 || n >= r_.frames || !gueltig_[static_cast<size_t>(n)]) continue;
            const double v = basis.wert[i];
            const cd w = v * yr[static_cast<size_t>(n)];
            u[static_cast<size_t>(n / kTonBlock)] += cf(w);
            const int seg = std::min(segmente - 1, static_cast<int>((kum + v * v / 2) / sumV * segmente));
            kum += v * v;
            if (!semiAuch) continue;
            cd p = w * rasterStart_[static_cast<size_t>(n)];
            const cd schritt = rasterSchritt_[static_cast<size_t>(n)];
            cd* ziel = &zs[static_cast<size_t>(seg * kRaster)];
            for (int r = 0; r < kRaster; ++r) {
                ziel[r] += p;
                p *= schritt;
            }
        }
        fft.transform(u.data(), U.data());
        int bestK = 0;
        double bestP = -1;
        for (int kk = -kMax; kk <= kMax; ++kk) {
            const double p = std::norm(U[static_cast<size_t>((kk + n3) % n3)]);
            if (p > bestP) {
                bestP = p;
                bestK = kk;
            }
        }
        // Between the FFT's bins: a parabola through the magnitudes, checked by a direct sum.
        const double a = std::abs(U[static_cast<size_t>((bestK - 1 + n3) % n3)]);
        const double b = std::sqrt(bestP);
        const double cc = std::abs(U[static_cast<size_t>((bestK + 1 + n3) % n3)]);
        const double nenner = a - 2 * b + cc;
        const double versatz = nenner < 0 ? std::clamp(0.5 * (a - cc) / nenner, -0.5, 0.5) : 0.0;
        double delta = delta0 + bestK / (n3 * blockZeit);
        const double deltaFein = delta0 + (bestK + versatz) / (n3 * blockZeit);
        double p = std::norm(summe(basis, shift, y, delta));
        const double direkt = std::norm(summe(basis, shift, y, deltaFein));
        if (direkt > p) {
            p = direkt;
            delta = deltaFein;
        }
        // Equal shares of the template's energy: the sum is then gamma distributed under noise.
        const double sumV2 = sumV * sumV / segmente;
        double semi = 0;
        int bestR = 0;
        for (int r = 0; r < kRaster; ++r) {
            double summeR = 0;
            for (int sg = 0; sg < segmente; ++sg) summeR += std::norm(zs[static_cast<size_t>(sg * kRaster + r)]);
            if (summeR > semi) {
                semi = summeR;
                bestR = r;
            }
        }
        double tCoh, tSemi;
        schwellen(c, sumV, sumV2, nRausch, tCoh, tSemi);
        // Σ v_n v_{n+1} / Σ v²: how much of the template's weight sits next to itself.
        double nachbar = 0;
        for (std::size_t i = 0; i + 1 < basis.frame.size(); ++i)
            if (basis.frame[i + 1] == basis.frame[i] + 1) nachbar += static_cast<double>(basis.wert[i]) * basis.wert[i + 1];
        // The correlation as the found tone sees it (the frames turn by δ·H between them).
        const double dreh = (rho * std::polar(1.0, -2 * kPi * delta * r_.H)).real();
        const double aufweitung = std::max(0.5, 1 + 2 * dreh * nachbar / sumV);
        const double statC = p / (sigma2 * sumV * aufweitung);
        const double statS = semi / (sigma2 * aufweitung);
        const double evC = 10 * std::log10(statC / tCoh);
        const double evS = semiAuch ? 10 * std::log10(std::max(statS, 1e-12) / tSemi) : -1e9;
        if (evC > extremKoh_.evidenz) extremKoh_ = {evC, statC, 1.0, nRausch, zellenKoh_};
        if (semiAuch && evS > extremSemi_.evidenz) extremSemi_ = {evS, statS, sumV2 / sumV, nRausch, zellenSemi_, static_cast<double>(segmente)};
        if (p / sumV > kohP) {
            kohP = p / sumV;
            kohDelta = delta;
        }
        const bool kohaerent = evC >= evS;
        const double ev = std::max(evC, evS);
        if (ev > best.evidenz) {
            best.evidenz = ev;
            best.kohaerent = kohaerent;
            best.steuerung = c;
            best.shift = shift;
            best.tau = basisTau(c) + shift * r_.H;
            best.bin = j2;
            best.delta = kohaerent ? delta : delta0 + kRasterSchritt * (bestR - kRaster / 2);
            best.sigma2 = sigma2;
        }
    };
    for (int q = -kStartNah; q <= kStartNah; ++q) pruefe(lagFrames + q, true);
    int lo = lagFrames - kStartNah, hi = lagFrames + kStartNah;
    while (best.evidenz > -1e8 && best.shift == hi && hi < lagFrames + kStartNah + kStartBergauf) pruefe(++hi, true);
    while (best.evidenz > -1e8 && best.shift == lo && lo > lagFrames - kStartNah - kStartBergauf) pruefe(--lo, true);
    if (kohP > 0) {
        // Further starts at the found tone, coherently only (cheap); the best that beat it are
        // searched in full.
        std::vector<cd> dr;
        drehung(r_, kohDelta, dr);
        std::vector<cf> w(static_cast<size_t>(r_.frames));
        for (int n = 0; n < r_.frames; ++n)
            w[static_cast<size_t>(n)] = gueltig_[static_cast<size_t>(n)] ? y[static_cast<size_t>(n)] * cf(dr[static_cast<size_t>(n)]) : cf{};
        std::vector<std::pair<double, int>> weitere;
        for (int shift = lagFrames - kStartWeit; shift <= lagFrames + kStartWeit; ++shift) {
            if ((shift >= lo && shift <= hi) || shift < -1 || shift > lagMax + 1) continue;
            float re = 0, im = 0, sumV = 0;
            for (std::size_t i = 0; i < basis.frame.size(); ++i) {
                const int n = basis.frame[i] + shift;
                if (n < 0 || n >= r_.frames || !gueltig_[static_cast<size_t>(n)]) continue;
                const float v = basis.wert[i];
                const cf x = w[static_cast<size_t>(n)];
                re += v * x.real();
                im += v * x.imag();
                sumV += v * v;
            }
            if (sumV <= 0) continue;
            const double p = (static_cast<double>(re) * re + static_cast<double>(im) * im) / sumV;
            if (p > kohP) weitere.emplace_back(p, shift);
        }
        std::sort(weitere.begin(), weitere.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < weitere.size() && i < static_cast<std::size_t>(kStartWeitGeprueft); ++i)
            pruefe(weitere[i].second, false);
    }
    return best;
}

// Coherent and semi-coherent fit of a template at a fixed tone, both normalised to 1 for noise.
struct Passung {
    double kohaerent = 0, semi = 0;
    int segmente = 1;
    // The semi-coherent value in units whose noise spread is that of a sum of exponentials.
    double semiSumme() const { return semi * segmente; }
};

static Passung passung(const Gewichte& g, int shift, std::span<const cd> w, const std::vector<uint8_t>& gueltig,
                       double sigma2, const Raster& r, bool semiAuch = true) {
    cd z{}, zs{};
    double sumV = 0;
    if (!semiAuch) {
        for (std::size_t i = 0; i < g.frame.size(); ++i) {
            const int n = g.frame[i] + shift;
            if (n < 0 || n >= r.frames || !gueltig[static_cast<size_t>(n)]) continue;
            const double v = g.wert[i];
            z += v * w[static_cast<size_t>(n)];
            sumV += v * v;
        }
        return {sumV > 0 ? std::norm(z) / (sigma2 * sumV) : 0.0, 0.0};
    }
    for (std::size_t i = 0; i < g.frame.size(); ++i) {
        const int n = g.frame[i] + shift;
        if (n >= 0 && n < r.frames && gueltig[static_cast<size_t>(n)]) sumV += static_cast<double>(g.wert[i]) * g.wert[i];
    }
    if (sumV <= 0) return {};
    const int segmente = segmentZahl(sumV, r.H);
    double semi = 0, kum = 0;
    int seg = 0;
    for (std::size_t i = 0; i < g.frame.size(); ++i) {
        const int n = g.frame[i] + shift;
        if (n < 0 || n >= r.frames || !gueltig[static_cast<size_t>(n)]) continue;
        const double v = g.wert[i];
        const int sg = std::min(segmente - 1, static_cast<int>((kum + v * v / 2) / sumV * segmente));
        kum += v * v;
        if (sg != seg) {
            semi += std::norm(zs);
            zs = {};
            seg = sg;
        }
        z += v * w[static_cast<size_t>(n)];
        zs += v * w[static_cast<size_t>(n)];
    }
    semi += std::norm(zs);
    return {std::norm(z) / (sigma2 * sumV), semi / (sigma2 * sumV), segmente};
}

std::vector<cd> Analyse::gedreht(const Treffer& t) const {
    const auto y = reihe(t.bin);
    std::vector<cd> rot;
    drehung(r_, t.delta, rot);
    for (int n = 0; n < r_.frames; ++n) rot[static_cast<size_t>(n)] *= cd(y[static_cast<size_t>(n)]);
    return rot;
}

std::optional<Rivale> Analyse::rivalGewinnt(const Treffer& t) {
    // All 18 beacons key the same four dashes; only the call sign tells them apart. The
    // scheduled call must fit clearly better than every other call at the found tone, each at
    // its own best start; otherwise what was heard is another beacon (one whose clock is a
    // slot off, say) or cannot be told from one.
    const auto w = gedreht(t);
    const auto gEigen = gewichte(t.zeichen, t.tau, r_);
    const auto eigen = passung(gEigen, 0, w, gueltig_, t.sigma2, r_);
    const double e = t.kohaerent ? eigen.kohaerent : eigen.semiSumme();
    std::vector<float> dicht(static_cast<size_t>(r_.frames), 0);
    double eigenV = 0;
    for (std::size_t i = 0; i < gEigen.frame.size(); ++i) {
        dicht[static_cast<size_t>(gEigen.frame[i])] = gEigen.wert[i];
        eigenV += static_cast<double>(gEigen.wert[i]) * gEigen.wert[i];
    }
    const int lagMax = static_cast<int>(std::lround((kVerzugMax - kVerzugMin) / r_.H));
    struct Fit {
        double wert = 0, rho = 0;
        int shift = 0;
    };
    auto bester = [&](int r, int c) {
        const auto g = gewichte(tastung(KonstVar::kBaken[static_cast<size_t>(r)].rufzeichen, kSteuerungen[static_cast<size_t>(c)]),
                                basisTau(c), r_);
        Fit f;
        auto pruefe = [&](int shift) {
            const auto p = passung(g, shift, w, gueltig_, t.sigma2, r_, !t.kohaerent);
            const double m = t.kohaerent ? p.kohaerent : p.semiSumme();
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
            if (n < 0 || n >= r_.frames) continue;
            kreuz += static_cast<double>(g.wert[i]) * dicht[static_cast<size_t>(n)];
            v += static_cast<double>(g.wert[i]) * g.wert[i];
        }
        f.rho = v > 0 && eigenV > 0 ? std::min(1.0, kreuz / std::sqrt(v * eigenV)) : 0;
        return f;
    };
    auto rivale = [&](int r, int c, const Fit& f) { return Rivale{r, c, basisTau(c) + f.shift * r_.H}; };
    // A rival already found in this slot is one known call: its keying's sidebands reach
    // neighbouring tones, and there it only has to fit as well.
    for (const auto& bekannt : rivalen_)
        if (const Fit f = bester(bekannt.bake, bekannt.steuerung); f.wert >= e) return rivale(bekannt.bake, bekannt.steuerung, f);
    // The difference of two fits of unit noise power whose templates correlate by ρ spreads,
    // under noise, as a Laplace law of scale √(1−ρ²) per piece of the sum. With the scheduled
    // call keyed, the best of the 34 other keyings over every start comes within a few such
    // units of it (they share the dashes, and some call signs overlap well); with another call
    // keyed, that call fits better by many. A rival within kRivalSpielraum units is taken as
    // no better than the scheduled call.
    const int stuecke = t.kohaerent ? 1 : eigen.segmente;
    std::optional<Rivale> sieger;
    double schlimmste = 0;
    for (int r = 0; r < static_cast<int>(KonstVar::kBaken.size()); ++r) {
        if (r == bake_) continue;
        for (int c = 0; c < 2; ++c) {
            const Fit f = bester(r, c);
            const double fehlt = f.wert - e - kRivalSpielraum * std::sqrt(stuecke * (1 - f.rho * f.rho));
            if (fehlt > schlimmste) {
                schlimmste = fehlt;
                sieger = rivale(r, c, f);
            }
        }
    }
    if (sieger) rivalen_.push_back(*sieger);
    return sieger;
}

void Analyse::verfeinern(Treffer& t) {
    // The element within ±1 % of the controller's figure, and the start between the frames.
    // A longer element moves the call's weight later: each length is tried about the start
    // that keeps that weight in place.
    const auto w = gedreht(t);
    const auto& st = kSteuerungen[static_cast<size_t>(t.steuerung)];
    const auto ruf = KonstVar::kBaken[static_cast<size_t>(bake_)].rufzeichen;
    auto wert = [&](const std::vector<Zeichen>& z, double tau) {
        const auto p = passung(gewichte(z, tau, r_), 0, w, gueltig_, t.sigma2, r_, !t.kohaerent);
        return t.kohaerent ? p.kohaerent : p.semiSumme();
    };
    double schwer = 0, gewicht = 0;
    for (const auto& z : eigene_[static_cast<size_t>(t.steuerung)])
        if (z.stufe == 0) {
            schwer += (z.ende - z.beginn) * (z.beginn + z.ende) / 2;
            gewicht += z.ende - z.beginn;
        }
    const double mitte = gewicht > 0 ? schwer / gewicht : 0;
    double best = -1;
    const double tauTabelle = t.tau;
    for (double faktor : kElementFaktoren) {
        Steuerung s = st;
        s.element *= faktor;
        s.pause *= faktor;
        auto z = tastung(ruf, s);
        const double tau0 = tauTabelle - (faktor - 1) * mitte;
        for (double d : {-0.5, 0.0, 0.5}) {
            const double tau = tau0 + d * r_.H;
            const double p = wert(z, tau);
            if (p > best) {
                best = p;
                t.tau = tau;
                t.element = s.element;
                t.zeichen = z;
            }
        }
    }
}

bool Analyse::messen(const Treffer& t, Befund& b) {
    const auto y = reihe(t.bin);
    std::vector<cd> w(static_cast<size_t>(r_.frames));
    for (int n = 0; n < r_.frames; ++n)
        w[static_cast<size_t>(n)] = cd(y[static_cast<size_t>(n)]) * std::polar(1.0, -2 * kPi * t.delta * r_.mitteZeit(n));
    const auto& st = kSteuerungen[static_cast<size_t>(t.steuerung)];
    const auto& zeichen = t.zeichen;
    const double s2 = t.sigma2;
    // Per-frame signal power of a fully keyed frame over the frame's noise, to S/N in 2500 Hz:
    // a frame of h samples sees the noise of rate/h Hz.
    // A tone off the frame's bin centre by δ comes through the frame's rectangle weakened.
    const double x = kPi * t.delta / f_.rate;
    const double antwort = std::fabs(x) < 1e-9 ? 1.0 : std::sin(x * r_.h) / (r_.h * std::sin(x));
    const double zuSnr = f_.rate / r_.h / 2500 / (antwort * antwort);
    auto db = [&](double p) { return 10 * std::log10(std::max(p / s2 * zuSnr, 1e-4)); };
    // Least-squares power of a stretch, bias of the noise taken off.
    struct Stueck {
        cd z{};
        double v = 0;
    };
    auto stueck = [&](const std::vector<Zeichen>& teil) {
        std::vector<Zeichen> eins = teil;
        for (auto& z : eins) z.stufe = 0;
        const auto g = gewichte(eins, t.tau, r_);
        Stueck s;
        for (std::size_t i = 0; i < g.frame.size(); ++i) {
            const int n = g.frame[i];
            if (!gueltig_[static_cast<size_t>(n)]) continue;
            s.z += static_cast<double>(g.wert[i]) * w[static_cast<size_t>(n)];
            s.v += static_cast<double>(g.wert[i]) * g.wert[i];
        }
        return s;
    };
    auto leistung = [&](const Stueck& s) { return s.v > 0 ? (std::norm(s.z) - s2 * s.v) / (s.v * s.v) : 0.0; };

    // Pieces of about half a second of full-power keying: their powers give the S/N (summed
    // semi-coherently, so that a fading path is measured by its mean power) and the QSB.
    std::vector<std::vector<Zeichen>> stuecke(1);
    double dauer = 0;
    std::vector<Zeichen> voll;
    for (const auto& z : zeichen)
        if (z.stufe == 0) voll.push_back(z);
    for (const auto& z : voll) {
        if (dauer >= 0.5) {
            stuecke.emplace_back();
            dauer = 0;
        }
        stuecke.back().push_back(z);
        dauer += z.ende - z.beginn;
    }
    double zaehler = 0, nenner = 0, pMax = -1e30, pMin = 1e30;
    for (const auto& teil : stuecke) {
        const auto s = stueck(teil);
        zaehler += std::norm(s.z) - s2 * s.v;
        nenner += s.v * s.v;
        const double p = leistung(s);
        pMax = std::max(pMax, p);
        pMin = std::min(pMin, p);
    }
    double p = nenner > 0 ? zaehler / nenner : 0;
    if (t.kohaerent) p = leistung(stueck(voll));
    b.snr2500 = db(p);
    b.snr500 = b.snr2500 + 10 * std::log10(5.0);
    if (pMax > 0) b.qsb = 10 * std::log10(pMax / std::max(pMin, pMax / 100));
    for (int d = 0; d < 4; ++d) {
        const std::vector<Zeichen> strich{zeichen[zeichen.size() - 4 + static_cast<size_t>(d)]};
        const auto s = stueck(strich);
        if (s.v <= 0) continue;
        b.striche[static_cast<size_t>(d)] = std::norm(s.z) / (s2 * s.v) > kStrichSchwelle;
        if (b.striche[static_cast<size_t>(d)]) b.strichSnr[static_cast<size_t>(d)] = db(leistung(s));
    }
    // Whether the dashes are there at all: the first or second, coherently as above or, on a
    // fading path, in quarter-second pieces summed (gamma-distributed under noise, 1 % each).
    bool da = b.striche[0] || b.striche[1];
    for (int d = 0; d < 2 && !da; ++d) {
        const Zeichen& strich = zeichen[zeichen.size() - 4 + static_cast<size_t>(d)];
        const int teile = std::max(1, static_cast<int>(std::lround((strich.ende - strich.beginn) / kSegment)));
        double summe = 0;
        for (int k = 0; k < teile; ++k) {
            const double a = strich.beginn + (strich.ende - strich.beginn) * k / teile;
            const double e = strich.beginn + (strich.ende - strich.beginn) * (k + 1) / teile;
            const auto s = stueck({{a, e, strich.stufe}});
            if (s.v > 0) summe += std::norm(s.z) / (s2 * s.v);
        }
        da = gammaQ(teile, summe) < 0.01;
    }
    b.ton = f_.mitte + (kLo2_ + t.bin) * f_.rate / n2_ + t.delta;
    b.verzugMs = (t.tau - st.versatz) * 1000;
    b.steuerung = t.steuerung;
    b.elementMs = t.element * 1000;
    return da;
}

Befund Analyse::lauf() {
    Befund b;
    b.slot = slot_;
    b.band = band_;
    b.bake = bake_ = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot_), band_);
    const auto ruf = KonstVar::kBaken[static_cast<size_t>(bake_)].rufzeichen;
    eigene_ = {tastung(ruf, kSteuerungen[0]), tastung(ruf, kSteuerungen[1])};
    // What the complex band carries cleanly.
    bereich_.von = std::max(bereich_.von, f_.mitte - 1250);
    bereich_.bis = std::min(bereich_.bis, f_.mitte + 1250);
    z_.assign(f_.z.begin(), f_.z.end());
    for (std::size_t i = 0; i < std::min(f_.gueltigAb, z_.size()); ++i) z_[i] = {};
    r_.beginn = f_.beginn;
    r_.rate = f_.rate;
    r_.h = std::max(1, static_cast<int>(std::lround(f_.rate * kFeinZiel)));
    r_.H = r_.h / f_.rate;
    r_.frames = static_cast<int>(z_.size()) / r_.h;

    stilleFinden();
    b.stummS = stummeSekunden_;
    austasten();
    traegerEntfernen();
    grobSpektrum();
    if (bins1_ == 0 || m1_ <= 0) return b;
    feinSpektrum();
    for (int c = 0; c < 2; ++c) basis_[static_cast<size_t>(c)] = gewichte(eigene_[static_cast<size_t>(c)], basisTau(c), r_);
    drehung(r_, -kRasterSchritt * (kRaster / 2), rasterStart_);
    rasterSchritt_.resize(static_cast<size_t>(r_.frames));
    for (int n = 0; n < r_.frames; ++n)
        rasterSchritt_[static_cast<size_t>(n)] = std::polar(1.0, -2 * kPi * kRasterSchritt * r_.mitteZeit(n));
    std::vector<Treffer> treffer;
    for (const auto& k : grobSuche()) treffer.push_back(fein(k));
    std::sort(treffer.begin(), treffer.end(), [](const Treffer& a, const Treffer& c) { return a.evidenz > c.evidenz; });
    if (!treffer.empty() && treffer.front().evidenz > -1e8) b.evidenz = treffer.front().evidenz;
    // The strongest candidates over the threshold, in turn, until one is the scheduled call
    // and not a rival's keying (a strong rival elsewhere in the passband must not hide it).
    int geprueft = 0;
    std::vector<std::pair<double, double>> rivalTon;  // (Hz, evidence) of rivals found
    std::optional<Rivale> fremd;  // the strongest
    for (auto& best : treffer) {
        if (best.evidenz < 0 || geprueft >= 4) break;
        const double ton = (kLo2_ + best.bin) * f_.rate / n2_ + best.delta;
        // Near a rival's tone, or within its keying's sidebands (clicks reach a few hundred Hz)
        // and far weaker than it: that rival's keying again.
        if (std::any_of(rivalTon.begin(), rivalTon.end(), [&](const auto& r) {
                const double abstand = std::fabs(r.first - ton);
                return abstand < 10 || (abstand < 300 && r.second - best.evidenz > 15);
            }))
            continue;
        ++geprueft;
        best.zeichen = eigene_[static_cast<size_t>(best.steuerung)];
        best.element = kSteuerungen[static_cast<size_t>(best.steuerung)].element;
        verfeinern(best);
        if (const auto r = rivalGewinnt(best)) {
            rivalTon.emplace_back(ton, best.evidenz);
            if (!fremd) fremd = r;
            continue;
        }
        Befund gemessen = b;
        const bool striche = messen(best, gemessen);
        // On a steady path the first dash is as strong as the call: a fit without it is the
        // call sign's alone, which noise or another keying imitates more easily than a whole
        // beacon. On a fading path a dash may fade out while the call comes through.
        if (best.kohaerent && !striche) continue;
        b = gemessen;
        b.gehoert = true;
        b.evidenz = best.evidenz;
        return b;
    }
    if (fremd) {
        b.fremdeBake = fremd->bake;
        b.fremdVerzugMs = (fremd->tau - kSteuerungen[static_cast<size_t>(fremd->steuerung)].versatz) * 1000;
    }
    return b;
}

}  // namespace

Befund erkenne(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich, Rohwerte* roh) {
    Analyse a(f, slot, band, bereich);
    auto b = a.lauf();
    if (roh) *roh = a.rohwerte();
    return b;
}

}  // namespace Hoeren

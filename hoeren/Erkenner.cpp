#include "Erkenner.h"

#include "Schwelle.h"
#include "Stufen.h"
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

using namespace Stufen;

// One fine frame is an eighth of an element: the keying's edges fall within a few ms of a
// frame boundary, and a tone off its bin by half a bin turns by a tenth of a cycle in it.
constexpr double kFeinZiel = 0.00675;
// Tone steps of the semi-coherent sum (pieces of ≥ 0.15 s resolve 3–6 Hz).
constexpr int kRaster = 9;
constexpr double kRasterSchritt = 1.5;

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
// The share of a keying's energy that must fall on audio for a start to be judged at all.
constexpr double kMindestensGehoert = 0.5;
// A dash counts as heard at 1 % false alarm at its known tone and time.
constexpr double kStrichSchwelle = 4.605;
// A keying's clicks reach across the passband: a +10 dB keying left hits 90 to 1200 Hz off at
// 25 dB or more below it. A hit this much weaker than a rival found in the slot is taken as
// that keying; within the semi-coherent search's main lobe, any hit much weaker than it is.
// Only a clock whole slots off keys two beacons in one slot, and then the scheduled one is not
// among them.
constexpr double kSeitenbandAnteil = 0.03;
constexpr double kHauptkeule = 20;  // Hz
constexpr double kHauptkeuleAnteil = 0.3;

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

class Analyse {
public:
    Analyse(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich)
        : f_(f), slot_(slot), band_(band), bereich_(bereich) {}
    Befund lauf();

private:
    void grobSpektrum();
    void feinSpektrum();
    std::vector<Kandidat> grobSuche();
    Treffer fein(const Kandidat& k);
    std::vector<Rivale> rivalen_;  // found keying this slot
    // The fine bin's frames turned to the hit's tone.
    std::vector<cd> gedreht(const Treffer& t) const;
    // The noise power per frame in the bins a few away from this one.
    double rauschDaneben(int bin) const;
    bool messen(const Treffer& t, Befund& b);
    // A template's coherent sum over a bin's frames at δ Hz off the bin's frequency.
    cd summe(const Gewichte& g, int shift, std::span<const cf> y, double delta) const;
    // Templates are laid on the fine frames at the earliest start searched; later starts are
    // whole frames later (the search steps by frames), so one layout serves every start.
    double basisTau(int c) const { return kSteuerungen[static_cast<size_t>(c)].versatz + kVerzugMin; }
    std::array<Gewichte, 2> basis_;
    std::array<double, 2> basisEnergie_{};  // Σv² of each, all frames
    std::vector<cd> rasterStart_, rasterSchritt_;  // the semi-coherent sum's tone grid per frame
    std::span<const cf> reihe(int j) const { return {fein_.data() + static_cast<size_t>(j) * static_cast<size_t>(r_.frames), static_cast<size_t>(r_.frames)}; }
    void schwellen(int c, double sumV, double sumV2, int rausch, double& tCoh, double& tSemi);
    double zellenKoh(int c) const;

    const Fenster& f_;
    std::int64_t slot_;
    int band_;
    Suchbereich bereich_;
    int bake_ = 0;
    std::vector<cf> z_;
    Stille stille_;
    Raster r_{};
    // Coarse spectrogram: frames of 8 fine frames every kGrobHop, powers of the bins in range
    // (FFT length grobN_, the first bin grobBin0_).
    int grobN_ = 0, grobFrames_ = 0, grobBin0_ = 0, grobBins_ = 0;
    std::vector<float> grobLeistung_;  // [m * grobBins_ + j]
    std::vector<float> pegel_;  // noise level per coarse frame (the AGC's doing)
    std::vector<std::pair<double, double>> gesperrt_;  // Hz around carriers followed, not taken off
    // Fine frames: complex, level-normalised, absolute phase (FFT length feinN_).
    int feinN_ = 0, feinBin0_ = 0, feinBins_ = 0;
    std::vector<cf> fein_;     // [j * frames + n]
    std::vector<uint8_t> gueltig_;
    EigeneTastung eigene_;  // the scheduled call, per controller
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



void Analyse::grobSpektrum() {
    const int fenster = 8 * r_.h, hop = kGrobHop * r_.h;
    grobN_ = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(2 * fenster)));
    grobFrames_ = (static_cast<int>(z_.size()) - fenster) / hop + 1;
    const double df = f_.rate / grobN_;
    grobBin0_ = static_cast<int>(std::ceil((bereich_.von - f_.mitte) / df));
    const int kHi = static_cast<int>(std::floor((bereich_.bis - f_.mitte) / df));
    grobBins_ = std::max(0, kHi - grobBin0_ + 1);
    grobLeistung_.assign(static_cast<size_t>(grobFrames_ * grobBins_), 0);
    pegel_.assign(static_cast<size_t>(grobFrames_), 0);
    kissfft<float> fft(static_cast<size_t>(grobN_), false);
    std::vector<cf> ein(static_cast<size_t>(grobN_)), aus(static_cast<size_t>(grobN_));
    std::vector<float> zeile(static_cast<size_t>(grobBins_));
    for (int m = 0; m < grobFrames_; ++m) {
        const int s = m * hop;
        if (stille_.in(s, s + fenster)) continue;
        std::fill(ein.begin(), ein.end(), cf{});
        std::copy_n(z_.begin() + s, fenster, ein.begin());
        fft.transform(ein.data(), aus.data());
        for (int j = 0; j < grobBins_; ++j) {
            int k = grobBin0_ + j;
            if (k < 0) k += grobN_;
            zeile[static_cast<size_t>(j)] = grobLeistung_[static_cast<size_t>(m * grobBins_ + j)] = std::norm(aus[static_cast<size_t>(k)]);
        }
        // A third of the bins tell the level as well as all of them.
        std::vector<float> teil;
        for (std::size_t j = 0; j < zeile.size(); j += 3) teil.push_back(zeile[j]);
        pegel_[static_cast<size_t>(m)] = median(teil);
    }
    // The level changes no faster than an AGC's attack: a median over five frames (68 ms)
    // keeps a single odd frame out.
    std::vector<float> glatt(pegel_.size());
    for (int m = 0; m < grobFrames_; ++m) {
        std::vector<float> nachbarn;
        for (int k = m - 2; k <= m + 2; ++k)
            if (k >= 0 && k < grobFrames_ && pegel_[static_cast<size_t>(k)] > 0) nachbarn.push_back(pegel_[static_cast<size_t>(k)]);
        glatt[static_cast<size_t>(m)] = pegel_[static_cast<size_t>(m)] > 0 && !nachbarn.empty() ? median(nachbarn) : 0;
    }
    pegel_ = std::move(glatt);
}



void Analyse::feinSpektrum() {
    feinN_ = static_cast<int>(naechsteZweierpotenz(static_cast<size_t>(4 * r_.h)));
    const double df = f_.rate / feinN_;
    feinBin0_ = static_cast<int>(std::floor((bereich_.von - f_.mitte) / df)) - 1;
    const int kHi = static_cast<int>(std::ceil((bereich_.bis - f_.mitte) / df)) + 1;
    feinBins_ = kHi - feinBin0_ + 1;
    fein_.assign(static_cast<size_t>(feinBins_ * r_.frames), cf{});
    gueltig_.assign(static_cast<size_t>(r_.frames), 0);
    kissfft<float> fft(static_cast<size_t>(feinN_), false);
    std::vector<cf> ein(static_cast<size_t>(feinN_)), aus(static_cast<size_t>(feinN_));
    const double hop1 = static_cast<double>(kGrobHop) * r_.h;
    for (int n = 0; n < r_.frames; ++n) {
        const int s = n * r_.h;
        if (stille_.in(s, s + r_.h)) continue;
        // The level at this frame's centre, from the coarse frames' (centres at 8h + 2h·m).
        const double lage = (s + r_.h / 2.0 - 4.0 * r_.h) / hop1;
        const int m0 = std::clamp(static_cast<int>(std::floor(lage)), 0, grobFrames_ - 1);
        const int m1 = std::min(m0 + 1, grobFrames_ - 1);
        const double t = std::clamp(lage - m0, 0.0, 1.0);
        const double ga = pegel_[static_cast<size_t>(m0)], gb = pegel_[static_cast<size_t>(m1)];
        const double g = ga > 0 && gb > 0 ? ga + t * (gb - ga) : std::max(ga, gb);
        if (g <= 0) continue;
        gueltig_[static_cast<size_t>(n)] = 1;
        std::fill(ein.begin(), ein.end(), cf{});
        std::copy_n(z_.begin() + s, r_.h, ein.begin());
        fft.transform(ein.data(), aus.data());
        const double skala = 1 / std::sqrt(g);
        // Absolute phase: as if every frame were mixed by the same oscillator.
        const double grund = -2 * kPi * static_cast<double>(s % feinN_) / feinN_;
        cd dreh = std::polar(skala, grund * feinBin0_);
        const cd schritt = std::polar(1.0, grund);
        for (int j = 0; j < feinBins_; ++j) {
            const int k = feinBin0_ + j;
            const int kk = ((k % feinN_) + feinN_) % feinN_;
            fein_[static_cast<size_t>(j * r_.frames + n)] = aus[static_cast<size_t>(kk)] * cf(dreh);
            dreh *= schritt;
        }
    }
}

std::vector<Kandidat> Analyse::grobSuche() {
    // Energy per coarse bin and frame over its usual level, summed over the frames whose
    // centres lie in the keyed stretches: noncoherent, cheap, only to rank where to look.
    std::vector<float> fw(static_cast<size_t>(grobBins_));
    {
        std::vector<float> f(static_cast<size_t>(grobBins_));
        std::vector<float> spalte;
        for (int j = 0; j < grobBins_; ++j) {
            spalte.clear();
            for (int m = 0; m < grobFrames_; ++m)
                if (pegel_[static_cast<size_t>(m)] > 0 && m % 2 == 0) spalte.push_back(grobLeistung_[static_cast<size_t>(m * grobBins_ + j)] / pegel_[static_cast<size_t>(m)]);
            f[static_cast<size_t>(j)] = median(spalte);
        }
        for (int j = 0; j < grobBins_; ++j) {
            std::vector<float> nachbarn;
            for (int k = std::max(0, j - 8); k <= std::min(grobBins_ - 1, j + 8); ++k) nachbarn.push_back(f[static_cast<size_t>(k)]);
            fw[static_cast<size_t>(j)] = median(nachbarn);
        }
    }
    const double df = f_.rate / grobN_;
    std::vector<uint8_t> gesperrt(static_cast<size_t>(grobBins_), 0);
    for (int j = 0; j < grobBins_; ++j) {
        const double fr = (grobBin0_ + j) * df + f_.mitte;
        for (const auto& [a, b] : gesperrt_)
            if (fr >= a && fr <= b) gesperrt[static_cast<size_t>(j)] = 1;
    }
    // Prefix sums over frames, bin by bin.
    std::vector<float> summen(static_cast<size_t>((grobFrames_ + 1) * grobBins_), 0);
    std::vector<int> anzahl(static_cast<size_t>(grobFrames_ + 1), 0);
    for (int m = 0; m < grobFrames_; ++m) {
        const float g = pegel_[static_cast<size_t>(m)];
        anzahl[static_cast<size_t>(m + 1)] = anzahl[static_cast<size_t>(m)] + (g > 0);
        for (int j = 0; j < grobBins_; ++j) {
            float e = 0;
            if (g > 0 && fw[static_cast<size_t>(j)] > 0 && !gesperrt[static_cast<size_t>(j)])
                e = grobLeistung_[static_cast<size_t>(m * grobBins_ + j)] / (g * fw[static_cast<size_t>(j)]) - 1;
            summen[static_cast<size_t>((m + 1) * grobBins_ + j)] = summen[static_cast<size_t>(m * grobBins_ + j)] + e;
        }
    }
    const double hop = kGrobHop * r_.H;
    const int lags = static_cast<int>((kVerzugMax - kVerzugMin) / hop) + 1;
    std::vector<float> stat(static_cast<size_t>(2 * lags * grobBins_), -1e9f);
    std::vector<double> acc(static_cast<size_t>(grobBins_));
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
                const int hi = std::min(grobFrames_ - 1, static_cast<int>(std::floor(e)));
                if (hi < lo) continue;
                k += anzahl[static_cast<size_t>(hi + 1)] - anzahl[static_cast<size_t>(lo)];
                const float* oben = &summen[static_cast<size_t>((hi + 1) * grobBins_)];
                const float* unten = &summen[static_cast<size_t>(lo * grobBins_)];
                for (int j = 0; j < grobBins_; ++j) acc[static_cast<size_t>(j)] += oben[j] - unten[j];
            }
            if (k == 0) continue;
            const double norm = 1 / std::sqrt(static_cast<double>(k));
            for (int j = 0; j < grobBins_; ++j)
                stat[static_cast<size_t>((c * lags + l) * grobBins_ + j)] = static_cast<float>(acc[static_cast<size_t>(j)] * norm);
        }
    }
    // The strongest local maxima (±3 lags, ±2 bins) of each controller.
    std::vector<Kandidat> alle;
    for (int c = 0; c < 2; ++c)
        for (int l = 0; l < lags; ++l)
            for (int j = 0; j < grobBins_; ++j) {
                const float w = stat[static_cast<size_t>((c * lags + l) * grobBins_ + j)];
                if (w <= -1e8f) continue;
                bool max = true;
                for (int dl = -3; dl <= 3 && max; ++dl)
                    for (int dj = -2; dj <= 2; ++dj) {
                        const int l2 = l + dl, j2 = j + dj;
                        if ((dl == 0 && dj == 0) || l2 < 0 || l2 >= lags || j2 < 0 || j2 >= grobBins_) continue;
                        const float w2 = stat[static_cast<size_t>((c * lags + l2) * grobBins_ + j2)];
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
    fuerVorlage(g, shift, gueltig_, [&](int n, float v) {
        for (; bei < n; ++bei) dreh *= schritt;
        s += static_cast<double>(v) * cd(y[static_cast<size_t>(n)]) * dreh;
    });
    return s;
}

double Analyse::rauschDaneben(int bin) const {
    // 4 to 6 bins (about 120 to 190 Hz) either side: off the tone and its keying's near
    // sidebands, near enough for the same noise. The median of the six keeps another beacon out.
    std::vector<double> werte;
    for (int d : {-6, -5, -4, 4, 5, 6}) {
        const int j = bin + d;
        if (j < 0 || j >= feinBins_) continue;
        const auto y = reihe(j);
        double summe = 0;
        int n = 0;
        for (int k = 0; k < r_.frames; ++k)
            if (gueltig_[static_cast<size_t>(k)]) {
                summe += std::norm(y[static_cast<size_t>(k)]);
                ++n;
            }
        if (n > 0) werte.push_back(summe / n);
    }
    return median(werte);
}

std::vector<cd> Analyse::gedreht(const Treffer& t) const {
    const auto y = reihe(t.bin);
    std::vector<cd> rot;
    drehung(r_, t.delta, rot);
    for (int n = 0; n < r_.frames; ++n) rot[static_cast<size_t>(n)] *= cd(y[static_cast<size_t>(n)]);
    return rot;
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
    const double df1 = f_.rate / grobN_, df2 = f_.rate / feinN_;
    const double fRel = (grobBin0_ + k.bin) * df1;
    const int k2 = static_cast<int>(std::lround(fRel / df2));
    const int j2 = std::clamp(k2 - feinBin0_, 0, feinBins_ - 1);
    const double delta0 = fRel - (feinBin0_ + j2) * df2;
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
        if (j < 0 || j >= feinBins_) continue;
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
        const double sumV = vorlagenEnergie(basis, shift, gueltig_);
        // A keying that falls mostly where there was no audio is not judged: its few frames
        // left would be measured against a noise level found elsewhere, and where the audio
        // stops, the edge itself looks like keying.
        if (sumV <= 0 || sumV < kMindestensGehoert * basisEnergie_[static_cast<size_t>(c)]) return;
        Segmentierung teile(sumV, r_.H);
        const int segmente = teile.anzahl();
        zs.assign(static_cast<size_t>(segmente * kRaster), cd{});
        fuerVorlage(basis, shift, gueltig_, [&](int n, float wert) {
            const double v = wert;
            const cd w = v * yr[static_cast<size_t>(n)];
            u[static_cast<size_t>(n / kTonBlock)] += cf(w);
            const int seg = teile.stueck(v);
            if (!semiAuch) return;
            cd p = w * rasterStart_[static_cast<size_t>(n)];
            const cd schritt = rasterSchritt_[static_cast<size_t>(n)];
            cd* ziel = &zs[static_cast<size_t>(seg * kRaster)];
            for (int r = 0; r < kRaster; ++r) {
                ziel[r] += p;
                p *= schritt;
            }
        });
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
            fuerVorlage(basis, shift, gueltig_, [&](int n, float v) {
                const cf x = w[static_cast<size_t>(n)];
                re += v * x.real();
                im += v * x.imag();
                sumV += v * v;
            });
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
        fuerVorlage(g, 0, gueltig_, [&](int n, float v) {
            s.z += static_cast<double>(v) * w[static_cast<size_t>(n)];
            s.v += static_cast<double>(v) * v;
        });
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
    b.ton = f_.mitte + (feinBin0_ + t.bin) * f_.rate / feinN_ + t.delta;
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

    stille_ = stilleFinden(z_, f_);
    b.stummS = stille_.sekunden;
    austasten(z_, f_.rate);
    gesperrt_ = traegerEntfernen(z_, f_, bereich_, stille_, eigene_);
    grobSpektrum();
    if (grobBins_ == 0 || grobFrames_ <= 0) return b;
    feinSpektrum();
    for (int c = 0; c < 2; ++c) {
        basis_[static_cast<size_t>(c)] = gewichte(eigene_[static_cast<size_t>(c)], basisTau(c), r_);
        double energie = 0;
        for (float v : basis_[static_cast<size_t>(c)].wert) energie += static_cast<double>(v) * v;
        basisEnergie_[static_cast<size_t>(c)] = energie;
    }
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
        const double ton = (feinBin0_ + best.bin) * f_.rate / feinN_ + best.delta;
        // On a rival's tone: that rival's keying again.
        if (std::any_of(rivalTon.begin(), rivalTon.end(), [&](const auto& r) { return std::fabs(r.first - ton) < 10; }))
            continue;
        const auto w = gedreht(best);
        const Reihe reihe{w, gueltig_, best.sigma2, r_};
        auto angepasst = elementAnpassen(reihe, bake_, best.steuerung, best.tau, best.kohaerent);
        best.tau = angepasst.tau;
        best.zeichen = std::move(angepasst.zeichen);
        best.element = angepasst.element;
        // Weighed against the noise beside the tone: the hit's own noise level comes from its
        // bin away from the scheduled keying, where another beacon's keying may be.
        const double daneben = rauschDaneben(best.bin);
        const Reihe vergleich{w, gueltig_, daneben > 0 ? std::min(best.sigma2, daneben) : best.sigma2, r_};
        // The keying's power as heard here, in the same measure at every tone (evidence is not:
        // a strong keying swells its own noise estimate).
        const double staerke = passung(gewichte(best.zeichen, best.tau, r_), 0, vergleich).semiSumme() * vergleich.sigma2;
        // Far weaker than a rival's keying: its clicks, or its tone's main lobe, again.
        if (std::any_of(rivalTon.begin(), rivalTon.end(), [&](const auto& r) {
                const double anteil = std::fabs(r.first - ton) < kHauptkeule ? kHauptkeuleAnteil : kSeitenbandAnteil;
                return staerke < anteil * r.second;
            }))
            continue;
        ++geprueft;
        if (const auto r = rivaleFinden(vergleich, bake_, best.zeichen, best.tau, rivalen_)) {
            rivalTon.emplace_back(ton, staerke);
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

Befund erkenne(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich) {
    return Analyse(f, slot, band, bereich).lauf();
}

Befund Stufen::erkenne(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich, Rohwerte& roh) {
    Analyse a(f, slot, band, bereich);
    auto b = a.lauf();
    roh = a.rohwerte();
    return b;
}

}  // namespace Hoeren

// The detector's stages, each a unit of its own that can be tried alone, and what they share:
// the fine frames' time grid, a keying laid on it as a template, and the one sum of a template
// over a series of frames.
#pragma once

#include "Erkenner.h"
#include "Tastung.h"

#include <algorithm>
#include <array>
#include <complex>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Hoeren::Stufen {

using cf = std::complex<float>;
using cd = std::complex<double>;
inline constexpr double kPi = std::numbers::pi;

// Amplitudes of the four power levels relative to full power (10-dB steps as published; the
// dashes are measured one by one afterwards, so steps of 8/6/6 dB only cost detection a trifle).
inline constexpr double kAmplitude[4] = {1.0, 0.316227766, 0.1, 0.0316227766};
// Pieces of the semi-coherent sum: short enough for a path that fades within half a second.
// Each holds the same share of the template's energy, about 0.15 s of full-power keying
// (0.15–0.3 s of time), so that under noise the sum is exactly gamma distributed.
inline constexpr double kSegment = 0.25;
inline constexpr double kSegmentEnergie = 0.15;

std::size_t naechsteZweierpotenz(std::size_t n);

template <typename T>
T quantil(std::vector<T> v, double q) {
    if (v.empty()) return T{};
    auto stelle = v.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(v.size() - 1) * q);
    std::nth_element(v.begin(), stelle, v.end());
    return *stelle;
}
// The upper median (the middle element, or the higher of the two middle ones).
template <typename T>
T median(std::vector<T> v) {
    if (v.empty()) return T{};
    auto mitte = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mitte, v.end());
    return *mitte;
}

// ---- Templates ---------------------------------------------------------------------------

// The fine frames' time grid.
struct Raster {
    double beginn = 0;  // s from the slot boundary of sample 0
    double rate = 4000;
    int h = 1;          // samples per fine frame
    double H = 0;       // s per fine frame
    int frames = 0;
    double mitteZeit(int n) const { return beginn + (n * h + (h - 1) / 2.0) / rate; }
    double startZeit(int n) const { return beginn + n * h / rate; }
};

// A template's weight per fine frame: the share of the frame that is keyed, times the level.
struct Gewichte {
    std::vector<int> frame;
    std::vector<float> wert;
};

// The keying laid on the frames with its start `tau` s after the slot boundary.
Gewichte gewichte(const std::vector<Zeichen>& zeichen, double tau, const Raster& r);

// The template's coherent span: the width of a uniform stretch with the same spread in time
// of its energy (√12 · standard deviation).
double kohaerenteSpanne(const std::vector<Zeichen>& zeichen);

// e^{-j2π·f·t_n} for every fine frame's centre time.
void drehung(const Raster& r, double f, std::vector<cd>& aus);

// The one walk over a template: f(n, v) for each of its frames, at a start `shift` frames
// later than laid, that lies in the window and has audio; frames in increasing order.
template <typename F>
void fuerVorlage(const Gewichte& g, int shift, const std::vector<std::uint8_t>& gueltig, F&& f) {
    const int frames = static_cast<int>(gueltig.size());
    for (std::size_t i = 0; i < g.frame.size(); ++i) {
        const int n = g.frame[i] + shift;
        if (n < 0 || n >= frames || !gueltig[static_cast<std::size_t>(n)]) continue;
        f(n, g.wert[i]);
    }
}

// Σv² of a template where it has audio.
double vorlagenEnergie(const Gewichte& g, int shift, const std::vector<std::uint8_t>& gueltig);

// The semi-coherent sum's pieces: equal shares of the template's energy Σv², so that under
// noise the sum is gamma distributed. Frames are handed over in order.
class Segmentierung {
public:
    Segmentierung(double sumV, double frameDauer);
    int anzahl() const { return segmente_; }
    // The piece that frame weight v falls in.
    int stueck(double v);

private:
    double sumV_;
    int segmente_;
    double kum_ = 0;
};

// Coherent and semi-coherent fit of a template at a fixed tone, both normalised to 1 for noise.
struct Passung {
    double kohaerent = 0, semi = 0;
    int segmente = 1;
    // The semi-coherent value in units whose noise spread is that of a sum of exponentials.
    double semiSumme() const { return semi * segmente; }
};

// A series of frames already turned to the tone (w), its noise power per frame sigma2.
struct Reihe {
    std::span<const cd> w;
    const std::vector<std::uint8_t>& gueltig;
    double sigma2;
    const Raster& r;
};
Passung passung(const Gewichte& g, int shift, const Reihe& reihe, bool semiAuch = true);

// For calibrating the thresholds on noise: per statistic, the single-cell false-alarm chance
// of the slot's most extreme value, and the formula's cell count for it.
struct Rohwerte {
    double kohaerentQ = 1, kohaerentZellen = 0;
    double semiQ = 1, semiZellen = 0;
};
// The whole detector on one window, with the search's extreme values.
Befund erkenne(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich, Rohwerte& roh);

// ---- Stages ------------------------------------------------------------------------------

// Samples without audio: before the recording began, or digital silence (a muted receiver, a
// stopped player), or far below the window's usual level. Prefix counts, so that any stretch
// is asked in one step.
struct Stille {
    std::vector<int> bis;   // samples without audio before index i
    double sekunden = 0;    // of them within the slot (0 … kFensterNach)
    bool in(int von, int ende) const;
};
// Finds them in the complex band and sets them to zero.
Stille stilleFinden(std::vector<cf>& z, const Fenster& f);

// Blanks impulses (short and wide) in the complex band.
void austasten(std::vector<cf>& z, double rate);

// The scheduled call's keying in each controller's timing.
using EigeneTastung = std::array<std::vector<Zeichen>, 2>;

// Whether the bin at fRel Hz of the complex band keys like the scheduled call: at some start
// and controller it drops, in the call's gaps, to a quarter of its key-down level.
bool tastetWieRuf(std::span<const cf> z, const Fenster& f, const Stille& stille, const EigeneTastung& ruf, double fRel);

// Steady carriers in the search range, taken off the complex band. Returns the ranges (audio
// Hz) that the search must leave alone where a carrier could only be followed, not taken off
// as one tone.
std::vector<std::pair<double, double>> traegerEntfernen(std::vector<cf>& z, const Fenster& f, Suchbereich bereich,
                                                        const Stille& stille, const EigeneTastung& ruf);

// Another beacon's call found keying in the slot.
struct Rivale {
    int bake = -1, steuerung = 0;
    double tau = 0;
};

// The scheduled call's keying as fitted: the element within ±1 % of the controller's figure,
// the start between the frames.
struct Anpassung {
    std::vector<Zeichen> zeichen;
    double element = 0;
    double tau = 0;
};
Anpassung elementAnpassen(const Reihe& reihe, int bake, int steuerung, double tau, bool kohaerent);

// Whether another call fits the found tone clearly better than the scheduled one (keyed at
// `tau` as `eigen`), coherently and semi-coherently; the rival if so. Rivals already found in
// the slot (`bekannt`) need only fit as well; a new one is added there.
std::optional<Rivale> rivaleFinden(const Reihe& reihe, int bake, const std::vector<Zeichen>& eigen, double tau,
                                   std::vector<Rivale>& bekannt);

}  // namespace Hoeren::Stufen

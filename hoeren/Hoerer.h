// Listens to a receiver's audio, slot by slot: in each 10-s slot, whether the beacon the
// schedule puts on the band was heard, how well, on which tone and how late. Samples go in as
// they come (any rate from 8 to 48 kHz); each slot is judged once its audio is complete.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Hoeren {

// The audio range searched for the tone, Hz.
struct Suchbereich {
    double von = 300;
    double bis = 2700;
    static Suchbereich umTon(double ton, double spanne) { return {ton - spanne, ton + spanne}; }
};

inline constexpr double kKeinWert = NAN;

// What one slot showed. S/N everywhere: the full-power key-down power over the noise in 2500 Hz
// (snr500: over the noise in 500 Hz, 7 dB more).
struct Befund {
    std::int64_t slot = 0;       // Unix second of the slot boundary (UTC)
    int band = 0;                // 0..4
    int bake = 0;                // 0..17, the scheduled beacon
    bool gehoert = false;
    double snr2500 = kKeinWert;  // dB
    double snr500 = kKeinWert;   // dB
    std::array<bool, 4> striche{};  // which of the four dashes stand out of the noise
    std::array<double, 4> strichSnr{kKeinWert, kKeinWert, kKeinWert, kKeinWert};  // dB, in 2500 Hz
    double ton = kKeinWert;      // Hz, audio
    double verzugMs = kKeinWert; // start against the slot boundary by the computer's clock, net
                                 // of the controller's own offset
    int steuerung = -1;          // index into kSteuerungen
    double evidenz = kKeinWert;  // dB of the detection statistic over its threshold
    double qsb = kKeinWert;      // dB between the strongest and the weakest part at full power
    double elementMs = kKeinWert;  // the Morse element as fitted to the keying heard
    // Another beacon (0..17) keyed here instead: its call fits clearly better than the scheduled
    // one's at the tone and start found. The slot is not heard; many such slots in a row say the
    // computer's clock is whole slots off. −1: none.
    int fremdeBake = -1;
    double fremdVerzugMs = kKeinWert;  // that keying's start against this slot's boundary
    // Seconds of the slot's window that carried no audio (digital silence, or far below the
    // noise the slot began with): not listened there.
    double stummS = 0;
};

// The first slot a Hoerer whose first sample is at `start` (Unix time, s) judges: the first
// boundary not before it, so that the slot's audio is whole. A start a microsecond after a
// boundary, by the rounding of a time computed from a sample count, still has that slot.
std::int64_t ersterSlot(double start);

class Hoerer {
public:
    // abtastrate: Hz (8000..48000); start: Unix time (s, UTC) of the first sample.
    Hoerer(double abtastrate, double start, int band, Suchbereich bereich = {});
    ~Hoerer();
    Hoerer(const Hoerer&) = delete;
    Hoerer& operator=(const Hoerer&) = delete;

    // The slots that these samples complete, in order. A slot whose audio does not cover the
    // whole 10 s (the recording's first or last) is never reported.
    std::vector<Befund> fuettere(std::span<const float> proben);
    // The same, with the time of the first of these samples by a clock that follows the sound
    // card and the system clock (a live listener's): from then on each slot's window is laid
    // by the latest such time, not by a count from the start, and the rate is not tracked.
    std::vector<Befund> fuettere(std::span<const float> proben, double zeit);

    // The sample clock's error as tracked from the slots heard so far, ppm (0 until known).
    double taktfehlerPpm() const;

private:
    struct Zustand;
    std::unique_ptr<Zustand> z_;
};

}  // namespace Hoeren

// Beacon slots as a receiver's audio would carry them, for the tests, the detection benchmark
// and anyone who wants to try the detector: the keying of each beacon in either controller's
// timing, a chosen S/N, tone and start delay, and what real audio brings (fading, impulsive
// noise, a carrier, AGC, clipping, a sample clock that runs off).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Hoeren {

// One beacon keyed in a slot.
struct Aussendung {
    int bake = 0;             // 0..17, KonstVar::kBaken's order
    double snrDb = -15;       // full-power key-down power over the noise in 2500 Hz
    double ton = 1000;        // Hz, audio
    double verzugMs = 0;      // start delay on top of the controller's own offset
    int steuerung = 0;        // index into kSteuerungen
    double stufenDb[3] = {10, 10, 10};  // steps from each dash to the next
};

struct Erzeugung {
    double abtastrate = 12000;   // Hz, as the file says
    double taktfehlerPpm = 0;    // the sample clock's error: true rate = abtastrate·(1 + ppm·1e-6)
    double start = 0;            // Unix time (s, UTC) of the first sample
    double dauer = 10;           // s
    int band = 2;                // 0..4, 20 m … 10 m
    double rauschen = 0.03;      // noise RMS in its 2500 Hz (250–2750 Hz), full scale 1
    // What is keyed in the slot that begins at a Unix second; by default the scheduled beacon
    // at the given S/N, tone, delay and controller. An empty list leaves the slot silent.
    std::function<std::vector<Aussendung>(std::int64_t slot)> slots;
    double schwundKohaerenz = 0; // s; Rayleigh fading with this coherence time, 0 = steady
    bool impulse = false;        // 5 bursts a second, 0.2–3 ms, peaks 27 dB over the noise RMS
    std::optional<double> traeger;  // Hz: a steady carrier 10 dB over the noise in 500 Hz
    bool agc = false;            // level changes of ±10 dB, 0.1-s attack, 1-s decay
    bool clipping = false;       // clipped at 3 × the noise RMS
    std::uint64_t seed = 1;
};

// The scheduled beacon of the band for every slot, all with the same parameters.
std::function<std::vector<Aussendung>(std::int64_t)> planmaessig(int band, double snrDb, double ton = 1000,
                                                                 double verzugMs = 0, int steuerung = 0);

// The samples, mono: round(dauer · abtastrate) of them, clamped to [-1, 1] at the very end.
// Each kind of randomness (noise, each Aussendung, impulses, carrier, AGC) draws from its own
// stream of the seed, so switching one on or off leaves the others' samples as they were.
// Throws std::invalid_argument for a rate, duration or clock error that makes no sense, or for
// an Aussendung with an unknown beacon or controller.
std::vector<float> erzeuge(const Erzeugung& e);

// A complex gain at 0, schritt, 2·schritt, … s made as erzeuge makes each faded Aussendung's (with
// draws of its own): E|g|² = 1, |autocorrelation| 0.5 at a lag of the coherence time.
std::vector<std::complex<double>> schwundVerlauf(double kohaerenz, double schritt, std::size_t anzahl,
                                                 std::uint64_t seed);

// The AGC's gain in dB at each sample, as erzeuge applies it with that rate and seed.
std::vector<double> agcVerlauf(double abtastrate, std::size_t anzahl, std::uint64_t seed);

// "PREFIX-YYYYMMDDTHHMMSSZ.wav" for a start time (whole seconds, UTC).
std::string wavName(const std::string& praefix, double start);
// 16-bit PCM mono WAV, full scale 1 = 32767, rounded and clamped; false when the file cannot be
// written.
bool schreibeWav(const std::string& pfad, const std::vector<float>& proben, int abtastrate);

}  // namespace Hoeren

// One slot's judgement: is the scheduled beacon in this stretch of audio, and how well.
#pragma once

#include "Hoerer.h"

#include <complex>
#include <cstdint>
#include <span>

namespace Hoeren {

// A slot's audio in the complex band: z[0] lies at `beginn` seconds from the slot boundary,
// samples `rate` apart; samples before `gueltigAb` are not audio (the recording had not begun).
struct Fenster {
    std::span<const std::complex<float>> z;
    double beginn = -0.4;
    double rate = 4000;
    std::size_t gueltigAb = 0;
    double mitte = 1500;  // audio Hz at 0 Hz of the complex band
};

// The slot's audio must reach from kFensterVor before the boundary to kFensterNach after it.
inline constexpr double kFensterVor = 0.4;
inline constexpr double kFensterNach = 9.9;
// Start delays searched, against each controller's own start.
inline constexpr double kVerzugMin = -0.3;
inline constexpr double kVerzugMax = 0.8;
// A delay this close to the search's edge is one the search cut off: the keying began there or
// beyond. 30 ms is some five of the search's 6.75-ms steps.
inline constexpr double kSuchrandMs = 30;
inline bool amSuchrand(double verzugMs) {
    return verzugMs >= kVerzugMax * 1000 - kSuchrandMs || verzugMs <= kVerzugMin * 1000 + kSuchrandMs;
}

Befund erkenne(const Fenster& f, std::int64_t slot, int band, Suchbereich bereich);

}  // namespace Hoeren

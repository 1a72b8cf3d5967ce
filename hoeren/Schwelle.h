// When the detector may say "heard": thresholds from the number of places it looks, so that
// empty slots give a chosen rate of false detections. No tuning on test results: the numbers
// follow from the noise statistics and the size of the search.
#pragma once

#include "Zellenfaktoren.h"

namespace Hoeren {

// False detections the thresholds are designed for, per empty slot: 3 in 10,000, so that the
// measured rate stays under 1 in 1,000 with room for what the cell count below leaves out.
inline constexpr double kFehlalarmEntwurf = 3e-4;
// Its shares for the coherent statistic (a steady path, where every tenth of a dB counts) and
// the semi-coherent one (a fading path, whose target is looser by 4 dB).
inline constexpr double kAnteilKohaerent = 2.0 / 3;
inline constexpr double kAnteilSemi = 1.0 / 3;

// Roughly independent places the search looks at in one slot: tone cells (range × the
// template's coherent span), start cells (range / one Morse element) and the two controllers.
double suchzellen(double bereichHz, double kohaerenteSpanne, double verzugsBereich, double element);

// Effective cells over the formula's count, measured on noise (kZellenFaktorKohaerent,
// kZellenFaktorSemi): the search looks between the formula's cells too (fine steps of tone and
// start) and the coarse search hands over exactly the places where noise looks most like
// keying, so the slots' extreme values have a longer tail than independent cells would give.
// bench/skalmo-hear-kalibrierung measures that tail over noise slots, fits its last points,
// follows it down to each statistic's share of kFehlalarmEntwurf and writes the factors there.

// The chance that one noise cell passes t: exponential (coherent) and gamma(k, θ)
// (semi-coherent), with the noise power estimated from n frames (n = 0: known).
double exponentialFehlalarm(double t, double n);
double gammaFehlalarm(double k, double theta, double t, double n);

// Threshold on |Z|² / E|Z|² (exponential under noise, one cell) such that the largest of
// `zellen` cells exceeds it with probability p, allowing for a noise power that was estimated
// from `rauschProben` independent frames rather than known.
double exponentialSchwelle(double zellen, double p, double rauschProben);

// Threshold for a sum of exponentials with weights wᵢ (a semi-coherent sum), given
// Σwᵢ and Σwᵢ², through the gamma distribution with the same mean and variance.
double gammaSchwelle(double summeW, double summeW2, double zellen, double p, double rauschProben);

// Regularised upper incomplete gamma function Q(a, x) and its inverse in x (for small q).
double gammaQ(double a, double x);
double gammaQInvers(double a, double q);

// Marcum Q₁(a, b): the chance that |√λ·e^{jφ} + n|² > T for complex unit noise n is
// Q₁(√(2λ), √(2T)). The ideal detector's detection probability.
double marcumQ1(double a, double b);
// The λ (signal energy over noise density, E/N₀) at which a cell with threshold T is detected
// with probability pd.
double noetigesLambda(double schwelle, double pd);

}  // namespace Hoeren

// Written by bench/skalmo-hear-kalibrierung --write from 6000 slots of noise: the effective
// cells over the formula's count for each statistic (see Schwelle.h), rounded up, and
// the fit's error as a factor. Run it again after changing how the detector searches.
#pragma once

namespace Hoeren {

inline constexpr double kZellenFaktorKohaerent = 34;
inline constexpr double kZellenFaktorSemi = 59;

}  // namespace Hoeren

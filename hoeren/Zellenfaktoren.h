// The effective cells over the formula's count for each statistic (see Schwelle.h), as
// bench/skalmo-hear-kalibrierung --write measures them on noise and writes them here, rounded
// up, with the fit's error. These two are from its 6,000-slot run of the search as it stands;
// a later run over 6,000 slots gave 24.4 (×/÷ 1.64) and 11.3 (×/÷ 1.22), the semi-coherent tail
// falling at its last points, too thin to follow down: the larger factors stay until a run of
// 60,000 slots settles it. Run it again after changing how the detector searches.
#pragma once

namespace Hoeren {

inline constexpr double kZellenFaktorKohaerent = 34;
inline constexpr double kZellenFaktorSemi = 59;

}  // namespace Hoeren

// Robust middle and spread of a handful of measurements: the clock tracking's slopes and the
// clock comparison's delays, where a few values far off (a slot matched with the wrong timing,
// heard over the long path) must not pull the result.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace Hoeren {

// The middle value; of an even count, the mean of the two middle ones. Reorders `werte`.
inline double median(std::vector<double>& werte) {
    assert(!werte.empty() && "a median of nothing");
    const auto mitte = werte.begin() + static_cast<std::ptrdiff_t>(werte.size() / 2);
    std::nth_element(werte.begin(), mitte, werte.end());
    if (werte.size() % 2) return *mitte;
    // The other middle value is the largest of the lower half, which nth_element left below it.
    return (*std::max_element(werte.begin(), mitte) + *mitte) / 2;
}

struct Lage {
    double mitte = 0;     // the median
    double streuung = 0;  // 1.4826 × the median absolute deviation about it
};

// 1.4826 · MAD: the standard deviation for normally spread values (1 / Φ⁻¹(3/4)), untouched by a
// few values far off.
inline Lage lage(std::vector<double> werte) {
    Lage l;
    l.mitte = median(werte);
    for (double& w : werte) w = std::fabs(w - l.mitte);
    l.streuung = 1.4826 * median(werte);
    return l;
}

}  // namespace Hoeren

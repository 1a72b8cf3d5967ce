// Points on the dial, shared by the face and the hands: every coordinate is computed in
// extended precision from the integer scene values and the table entries and rounded once,
// halves to even, to a 16-bit coordinate.
#pragma once

#include "KonstVar.h"
#include "platform/core/RunTime.h"

#include <cstddef>
#include <cstdint>

namespace KonstVar {

inline std::int16_t runde(long double x) { return static_cast<std::int16_t>(vcl::Round(x)); }

// The point at distance r from the dial centre in the direction of position pos (1..18).
inline vcl::TPoint punktAufStrahl(int r, int pos) {
    const auto i = static_cast<std::size_t>(pos);
    const auto lr = static_cast<long double>(r);
    return {runde(lr * SinTab[i] + MitteX), runde(lr * CosTab[i] + MitteY)};
}

}  // namespace KonstVar

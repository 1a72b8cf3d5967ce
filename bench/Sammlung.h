// What the benchmark programs share for their summary tables.
#pragma once

#include <benchmark/benchmark.h>

// Google Benchmark 1.8 replaced the run's error flag by a skip state; take whichever this one has.
template <class R>
bool fehlgeschlagen(const R& r) {
    if constexpr (requires { r.error_occurred; })
        return r.error_occurred;
    else
        return static_cast<int>(r.skipped) != 0;  // 0: not skipped
}

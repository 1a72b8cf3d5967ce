#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (Release, in build-bench) and runs them: the
# drawing costs (medians of 10 repetitions) and the real clock in its event loop with the system
# clock (60 s unless --seconds N). Ends with one table of every figure against its target.
# Figures depend on the machine: run it on an otherwise idle one.
set -euo pipefail
cd "$(dirname "$0")/.."

sekunden=60
if [ "${1:-}" = "--seconds" ] && [ -n "${2:-}" ]; then sekunden="$2"; fi

bash scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSKALMO_BUILD_TESTS=OFF -DSKALMO_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target skalmo-bench skalmo-bench-live -j "$(nproc)"

protokoll="$(mktemp -d)"
trap 'rm -rf "$protokoll"' EXIT

echo "== drawing costs (skalmo-bench)"
./build-bench/bench/skalmo-bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    | tee "$protokoll/zeichnen.txt"
echo
echo "== the running clock, ${sekunden} s (skalmo-bench-live)"
./build-bench/bench/skalmo-bench-live --seconds "$sekunden" | tee "$protokoll/live.txt"

# Each program ends with its table under a "figure" header: print one header, then both bodies.
echo
echo "== all figures"
sed -n '/^figure /,$p' "$protokoll/zeichnen.txt"
sed -n '/^figure /,$p' "$protokoll/live.txt" | tail -n +2

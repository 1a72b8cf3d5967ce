#!/usr/bin/env bash
# Installs what is missing, builds Skalmo and starts the clock.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSKALMO_BUILD_TESTS=OFF -DSKALMO_BUILD_BENCH=OFF >/dev/null
cmake --build build --target skalmo -j "$(nproc)"
exec ./build/app/skalmo "$@"

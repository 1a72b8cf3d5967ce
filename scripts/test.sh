#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test:
# once in a normal build (the Raspberry Pi package's cross-build and its tests under qemu-user
# among them), then the Windows program's under Wine, then once more under
# AddressSanitizer + UndefinedBehaviorSanitizer. The sanitizer build also wakes at each new
# second by the portable timer, so the window and clock tests run once with each kind of wake-up.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/arm64.sh --install-only  # for the test packaging.arm64
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

echo "== build and test (RelWithDebInfo)"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== the Windows program: cross-built and tested under Wine"
SKALMO_LINUX_TRACE="$PWD/build-test/tools/skalmo-trace" bash scripts/windows.sh

echo "== build and test under ASan + UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSKALMO_SANITIZE=ON -DSKALMO_WAKEUP_FALLBACK=ON \
      -DSKALMO_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:suppressions="$PWD/tests/support/asan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE no-sanitizer

#!/usr/bin/env bash
# The arm64 build for a Raspberry Pi (Raspberry Pi OS / Debian 12 or 13, 64 bit), made on this
# machine: installs what is missing (Debian's multiarch cross-building), cross-builds, runs the
# core, scene and offscreen window tests under qemu-user, and builds the .deb with lintian's
# approval. The package is left in build-arm64/.
#   bash scripts/arm64.sh [BUILD_DIR]
#   bash scripts/arm64.sh --install-only           only what is missing (the test command's set-up)
#   bash scripts/arm64.sh --no-install BUILD_DIR   installs nothing; status 77 when something is
#                                                  missing (how CTest's packaging.arm64 runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
case "${1:-}" in
    --install-only) mode=install; shift ;;
    --no-install) mode=build; shift ;;
esac
build="${1:-build-arm64}"
start=$(date +%s)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# ---- What is missing ---------------------------------------------------------------------
if [ "$mode" != build ]; then bash scripts/deps.sh; fi  # the host's tools: cmake, Qt's moc/rcc/lrelease, lintian
if [ "$mode" != build ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture"
    $sudo dpkg --add-architecture arm64
    $sudo apt-get update -qq
fi
# qemu-user-static holds qemu-aarch64-static up to Debian 12; Debian 13's qemu-user has it too.
qemu_pkg=qemu-user-static
if ! apt-cache show qemu-user-static >/dev/null 2>&1; then qemu_pkg=qemu-user; fi
pakete=(
    crossbuild-essential-arm64 "$qemu_pkg"
    qt6-base-dev:arm64 qt6-base-private-dev:arm64 libgl-dev:arm64
    qt6-tools-dev:arm64  # Qt6LinguistTools' CMake files for arm64; lrelease is the host's
    libgtest-dev:arm64 libgmock-dev:arm64
    libsndfile1-dev:arm64  # skalmo-hear reads recordings with it
    libpulse-dev:arm64  # the sound server's types (the program loads libpulse itself)
    fonts-liberation
)
fehlend=()
for p in "${pakete[@]}"; do installed "$p" || fehlend+=("$p"); done
if ((${#fehlend[@]})) && [ "$mode" = build ]; then
    echo "not installed: ${fehlend[*]} (bash scripts/arm64.sh installs them)"
    exit 77
fi
if ((${#fehlend[@]})); then
    echo "Installing missing packages: ${fehlend[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=1200 install -y -qq \
        --no-install-recommends "${fehlend[@]}" </dev/null
fi
echo "== set-up: $(($(date +%s) - start)) s"
if [ "$mode" = install ]; then exit 0; fi

# ---- Cross-build -------------------------------------------------------------------------
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DQT_HOST_PATH=/usr \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DSKALMO_BUILD_BENCH=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$build/configure.log" ||
    { cat "$build/configure.log"; exit 1; }
tests=(skalmo_core_test skalmo_scene_tests skalmo_qt_test skalmo_app_test skalmo_help_test skalmo_full_screen_test
       skalmo_translation_test)
# What the package installs, and the test binaries; not every test (the display and stress tests
# want the host).
cmake --build "$build" -j "${SKALMO_JOBS:-$(nproc)}" --target skalmo skalmo_icons skalmo_docs "${tests[@]}"
echo "== build: $(($(date +%s) - start)) s"

# ---- Tests under qemu-user ---------------------------------------------------------------
# CTest runs each test through the toolchain's emulator, qemu-aarch64; label "cross" marks the
# core, scene and offscreen window tests.
readelf -h "$build/app/skalmo" | grep -q AArch64 || { echo "not an arm64 build"; exit 1; }
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest -L cross --output-on-failure -j "${SKALMO_JOBS:-$(nproc)}")
echo "== tests under qemu-user: $(($(date +%s) - start)) s"

# ---- Package -----------------------------------------------------------------------------
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/skalmo_*_arm64.deb)
lintian --fail-on error,warning "$deb" 2>/dev/null
echo "== package: $(($(date +%s) - start)) s"
echo "$deb"

#!/usr/bin/env bash
# Installs the Debian packages Skalmo needs to build, run and test, where they are missing.
set -euo pipefail

pakete=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-base-private-dev  # a test switches the offscreen platform's accessibility on
    qt6-tools-dev qt6-l10n-tools  # Qt's LinguistTools: the translations' .qm files
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation fonts-dejavu-core
    desktop-file-utils appstream
    dpkg-dev  # dpkg-shlibdeps, for the dependencies of the .deb that cpack builds
    valgrind xvfb xauth
    qt6-wayland  # the clock runs natively on Wayland
    libxcb-cursor0  # Qt 6.5 and later load their X11 plugin only with it, and do not depend on it
    weston x11-apps xdotool openbox x11-utils  # the display tests and the side-by-side benchmark: a headless
                             # compositor, xclock for scale, clicks on the menu under Xvfb
    lintian  # checks the .deb the packaging test builds
    libhamlib-utils  # rigctld and rotctld: a radio opened directly, and the dummies for the tests
    libkissfft-dev  # the detector's FFTs (the header-only kissfft.hh)
    libsndfile1-dev  # skalmo-hear reads recordings
    libpulse-dev  # the sound server's types; the program loads libpulse itself, when it listens
    pulseaudio pulseaudio-utils  # the private sound server of the audio tests, and paplay for trying by hand
)

fehlend=()
for p in "${pakete[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        fehlend+=("$p")
    fi
done

if ((${#fehlend[@]})); then
    echo "Installing missing packages: ${fehlend[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${fehlend[@]}" </dev/null
fi

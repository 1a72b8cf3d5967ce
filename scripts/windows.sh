#!/usr/bin/env bash
# The Windows program, cross-built here with mingw-w64 and tested under Wine on Xvfb:
#   bash scripts/windows.sh            installs what is missing, builds into build-win, runs the tests
#   bash scripts/windows.sh --no-test  builds only
# The tests run in a fresh Wine prefix made under the build folder, or in the one WINEPREFIX
# names; either way the prefix gets Liberation Mono for "Courier New", which Wine lacks.
set -euo pipefail

cd "$(dirname "$0")/.."
quelle=$PWD
bau=${SKALMO_WIN_BUILD:-$quelle/build-win}
testen=1
for a in "$@"; do
    case $a in
    --no-test) testen=0 ;;
    *) echo "windows.sh: unknown argument '$a'" >&2; exit 2 ;;
    esac
done
start=$(date +%s)

# ---- Packages -------------------------------------------------------------------------------
pakete=(
    cmake make
    g++-mingw-w64-x86-64-posix  # the cross compiler, with winpthreads for std::thread
    binutils-mingw-w64-x86-64   # objdump -p, to check what the program imports
    wine wine64                 # runs the tests
    xvfb xauth                  # the display Wine's windows need
    fonts-liberation            # Liberation Mono stands in for Courier New
    googletest                  # the sources, cross-built below
    nsis                        # the installer
    zip                         # the portable archive (CPack's ZIP generator)
    libkissfft-dev              # the detector's FFTs, header-only, used by the cross-build too
    locales                     # the locales the tests give Wine (its display language)
    libhamlib-utils             # rigctld's dummy radio, which the radio tests talk to
    pulseaudio pulseaudio-utils # the daemon and pacat that the sound tests reach through Wine
    g++                         # the icon's drawing program, built for and run on this machine
)
fehlend=()
for p in "${pakete[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
done
if ((${#fehlend[@]})); then
    echo "Installing missing packages: ${fehlend[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${fehlend[@]}" </dev/null
fi
# Wine shows Windows in the language of the process's locale, and one that is not generated
# becomes en-US without a word: the locales the tests use.
for l in de_DE en_US fr_FR; do
    locale -a 2>/dev/null | grep -qx "$l.utf8" && continue
    if [ "$(id -u)" -eq 0 ]; then localedef -i "$l" -f UTF-8 "$l.UTF-8"; else sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"; fi
done

jobs=${SKALMO_JOBS:-$(nproc)}
toolchain=$quelle/cmake/mingw-w64-x86_64.cmake

# ---- GoogleTest, cross-built from Debian's sources ----------------------------------------
gtest=$bau/googletest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF \
        -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
    cmake --build "$gtest/build" -j "$jobs" >/dev/null
    cmake --install "$gtest/build" >/dev/null
fi

# ---- The program --------------------------------------------------------------------------
# The Linux trace tool, where one is built, for the test that the operations match it.
linux_trace=${SKALMO_LINUX_TRACE:-}
if [ -z "$linux_trace" ]; then
    for d in "$quelle"/build-test "$quelle"/build-*; do
        [ -x "$d/tools/skalmo-trace" ] && { linux_trace=$d/tools/skalmo-trace; break; }
    done
fi
cmake -S "$quelle" -B "$bau" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DGTest_DIR="$gtest/install/lib/cmake/GTest" \
    -DSKALMO_LINUX_TRACE="$linux_trace" >/dev/null
cmake --build "$bau" -j "$jobs"  # the programs, the tests and the installer
(cd "$bau" && cpack -G ZIP >/dev/null)  # the portable archive
echo "windows.sh: built $(cd "$bau" && ls skalmo-*-setup.exe skalmo-*-win64.zip | tr '\n' ' ')"

if ((testen == 0)); then
    echo "windows.sh: built in $(($(date +%s) - start)) s"
    exit 0
fi

# ---- Wine -----------------------------------------------------------------------------------
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$bau/wineprefix
    rm -rf "$WINEPREFIX"
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Mono or Gecko installer dialogs; and no menu builder, which would put a desktop entry, a
# menu file and icons for every Start menu entry into the host's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Wine needs a display for its windows (and for wineboot's); a private Xvfb, ended on exit.
xvfb_pid=""
ende() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap ende EXIT
# -displayfd: Xvfb takes a display that is free, its sockets included (another system in a
# chroot shares the abstract ones), and says which.
xvfb_fd=$(mktemp -u /tmp/skalmo-xvfb.XXXXXX)
mkfifo "$xvfb_fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_fd" >/dev/null 2>&1 &
xvfb_pid=$!
read -r n <"$xvfb_fd" && export DISPLAY=":$n" || xvfb_pid=""
rm -f "$xvfb_fd"
[ -n "$xvfb_pid" ] || { echo "windows.sh: could not start Xvfb" >&2; exit 1; }

# The prefix is made (or brought up) before ctest, so that the first test's discovery does not
# wait for it; a persistent wineserver stays up between the tests. It is started first: one
# that runs already refuses -p.
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1

# What the program imports: Windows' own DLLs only.
imports=$(x86_64-w64-mingw32-objdump -p "$bau/app/skalmo.exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
echo "skalmo.exe imports: $imports"
for dll in $imports; do
    case ${dll,,} in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | msvcrt.dll | ws2_32.dll | ole32.dll) ;;
    *) echo "windows.sh: skalmo.exe imports $dll, which is not part of Windows" >&2; exit 1 ;;
    esac
done

# The tests leave nothing in the host's home: what Wine's menu builder would write there.
spuren=("$HOME/.local/share/applications" "$HOME/.local/share/desktop-directories" "$HOME/.local/share/icons"
    "$HOME/.config/menus" "$HOME/.local/share/mime")
stempel=$(mktemp)
# Windows in German for the tests, whatever the developer's locale; the language tests set theirs.
# Under load Wine now and then loses its own connection to its server ("wine client error: ...
# recvmsg"), and the test it was running fails in its first milliseconds. Such a run's failed
# tests are run once more; a test that fails on its own fails again.
ausgabe=$(mktemp)
if ! (cd "$bau" && LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ctest --output-on-failure -j "$jobs") 2>&1 | tee "$ausgabe"; then
    grep -q "wine client error" "$ausgabe" || { rm -f "$ausgabe" "$stempel"; exit 1; }
    echo "windows.sh: Wine lost its server in a test; the failed tests once more"
    (cd "$bau" && LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ctest --rerun-failed --output-on-failure -j "$jobs") ||
        { rm -f "$ausgabe" "$stempel"; exit 1; }
fi
rm -f "$ausgabe"
neu=$(find "${spuren[@]}" -newer "$stempel" -print 2>/dev/null || true)
rm -f "$stempel"
if [ -n "$neu" ]; then
    echo "windows.sh: the tests wrote into the host's home:" >&2
    echo "$neu" >&2
    exit 1
fi
echo "windows.sh: built and tested in $(($(date +%s) - start)) s"

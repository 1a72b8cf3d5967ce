#!/bin/sh
# Without a display server the program says what is missing in one line and exits with 1.
# Needs no server: each case points the program at one that is not there.
#   startup-errors.sh SKALMO
set -u
skalmo="$1"
leer="$(mktemp -d)"
trap 'rm -rf "$leer"' EXIT
fehler=0

# NAME EXPECTED-LINE ENV...: runs the program with only these display variables.
fall() {
    name="$1"
    erwartet="$2"
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$leer" "$@" \
        timeout 10 "$skalmo" >"$leer/out" 2>"$leer/err" </dev/null
    status=$?
    if [ "$status" -ne 1 ] || [ "$(cat "$leer/err")" != "$erwartet" ] || [ -s "$leer/out" ]; then
        echo "FAIL $name: exit $status, stderr:"
        cat "$leer/err"
        echo "expected exit 1 and one line: $erwartet"
        fehler=1
    else
        echo "ok   $name: $erwartet"
    fi
}

# A display number no server uses here.
nummer=55
while [ -e "/tmp/.X11-unix/X$nummer" ] || [ -e "/tmp/.X$nummer-lock" ]; do nummer=$((nummer + 1)); done

fall "no display" "skalmo: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set"
fall "x11 display missing" "skalmo: cannot open display :$nummer" DISPLAY=":$nummer"
fall "wayland compositor missing" "skalmo: cannot open Wayland display skalmo-none" \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=skalmo-none
fall "wayland only, no compositor" "skalmo: cannot open Wayland display skalmo-none" \
    WAYLAND_DISPLAY=skalmo-none
fall "unknown platform" "skalmo: Qt has no platform plugin \"nonesuch\" (QT_QPA_PLATFORM)" \
    QT_QPA_PLATFORM=nonesuch
exit $fehler

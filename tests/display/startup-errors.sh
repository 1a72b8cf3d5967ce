#!/bin/sh
# Without a display server the program says what is missing in one line and exits with 1.
# Needs no server: each case points the program at one that is not there.
#   startup-errors.sh SKALMO
set -u
skalmo="$1"
empty="$(mktemp -d)"
trap 'rm -rf "$empty"' EXIT
error=0

# NAME EXPECTED-LINE ENV... [-- ARGUMENTS...]: runs the program with only these display
# variables and these arguments.
fall() {
    name="$1"
    expected="$2"
    shift 2
    vars=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars="$vars $1"; shift; done
    [ $# -gt 0 ] && shift
    # shellcheck disable=SC2086 # the variables are single words
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$empty" $vars \
        timeout 10 "$skalmo" "$@" >"$empty/out" 2>"$empty/err" </dev/null
    status=$?
    if [ "$status" -ne 1 ] || [ "$(cat "$empty/err")" != "$expected" ] || [ -s "$empty/out" ]; then
        echo "FAIL $name: exit $status, stderr:"
        cat "$empty/err"
        echo "expected exit 1 and one line: $expected"
        error=1
    else
        echo "ok   $name: $expected"
    fi
}

# A display number no server uses here.
number=55
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done

fall "no display" "skalmo: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set"
fall "x11 display missing" "skalmo: cannot open display :$number" DISPLAY=":$number"
fall "wayland compositor missing" "skalmo: cannot open Wayland display skalmo-none" \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=skalmo-none
fall "wayland only, no compositor" "skalmo: cannot open Wayland display skalmo-none" \
    WAYLAND_DISPLAY=skalmo-none
fall "unknown platform" "skalmo: Qt has no platform plugin \"nonesuch\" (given by QT_QPA_PLATFORM)" \
    QT_QPA_PLATFORM=nonesuch
fall "unknown platform on the command line" "skalmo: Qt has no platform plugin \"nonesuch\" (given by -platform)" \
    -- -platform nonesuch
exit $error

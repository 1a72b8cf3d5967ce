#!/bin/sh
# Runs a command in a Wine prefix of its own at a given DPI, on a display of its own when a
# screen size is given (the DPI and the screen are a prefix's and a display's, not a program's):
#   in-prefix.sh NAME DPI [WxH] -- COMMAND...
# The prefix is made afresh under the current folder and its wineserver ended afterwards.
set -u
name=$1 dpi=$2
shift 2
screen=""
[ "$1" != "--" ] && { screen=$1; shift; }
shift
export WINEPREFIX="$PWD/prefix-$name" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
xvfb=""
ende() {
    wineserver -k 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$WINEPREFIX"
}
trap ende EXIT
if [ -n "$screen" ]; then
    fd=$(mktemp -u /tmp/skalmo-xvfb.XXXXXX)
    mkfifo "$fd"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$fd" >/dev/null 2>&1 &
    xvfb=$!
    read -r n <"$fd" && export DISPLAY=":$n" || xvfb=""
    rm -f "$fd"
    [ -n "$xvfb" ] || { echo "in-prefix.sh: no display" >&2; exit 1; }
fi
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# Newer Wines' desktop process reads the DPI once at its start: it starts again with the new one.
wineserver -w
SKALMO_DPI=$dpi "$@"

#!/bin/sh
# The clock on a real X server (Xvfb, no window manager, so the window sits at 0,0 undecorated):
# it starts, its window shows what skalmo-trace draws for the same second, it follows the next
# second, and a click on "schließen", the first item of the menu bar, ends it with status 0.
#   x11.sh SKALMO SKALMO-TRACE WINDOW-MATCH
set -u
skalmo="$1"
trace="$2"
match="$3"
for p in Xvfb xdotool; do
    command -v "$p" >/dev/null || { echo "skipped: $p is not installed"; exit 77; }
done

arbeit="$(mktemp -d)"
xvfb=""
uhr=""
aufraeumen() {
    [ -n "$uhr" ] && kill "$uhr" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
scheitern() { echo "FAIL: $*"; exit 1; }

mkfifo "$arbeit/fd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$arbeit/fd" >/dev/null 2>&1 &
xvfb=$!
read -r nummer <"$arbeit/fd"
export DISPLAY=":$nummer"
# The same zone and font resolution for the window and for the trace on the offscreen platform.
export TZ=UTC QT_FONT_DPI=96
export XDG_RUNTIME_DIR="$arbeit/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

env QT_QPA_PLATFORM=xcb "$skalmo" >"$arbeit/skalmo.log" 2>&1 </dev/null &
uhr=$!
fenster=$(timeout 8 xdotool search --sync --onlyvisible --name '^Skalmo' | head -n 1)
[ -n "$fenster" ] || scheitern "no window within 8 s"
echo "window $fenster: $(xdotool getwindowgeometry "$fenster" | tr '\n' ' ')"

# Grabs the window and finds the second skalmo-trace draws the same picture for; the clock
# keeps its own time, so the candidates are the seconds around the grab. Prints the second.
zeige() {
    vorher=$(date +%s)
    QT_QPA_PLATFORM=xcb "$match" --grab "$fenster" "$arbeit/grab$1.png" || scheitern "cannot grab the window"
    nachher=$(date +%s)
    bilder=""
    s=$((vorher - 1))
    while [ "$s" -le "$nachher" ]; do
        QT_QPA_PLATFORM=offscreen "$trace" --size 800x550 --time "$(date -u -d "@$s" +%Y-%m-%dT%H:%M:%S)" \
            --png "$arbeit/trace$s.png" >/dev/null 2>&1 || scheitern "skalmo-trace failed"
        bilder="$bilder $arbeit/trace$s.png"
        s=$((s + 1))
    done
    # shellcheck disable=SC2086
    treffer=$("$match" "$arbeit/grab$1.png" $bilder) || { echo "$treffer"; scheitern "grab $1 matches no trace"; }
    basename "$treffer" .png | sed 's/^trace//'
}

sleep 1
erste=$(zeige 1) || exit 1
echo "first grab shows second $erste"
sleep 1.3
zweite=$(zeige 2) || exit 1
echo "second grab shows second $zweite"
[ "$zweite" -gt "$erste" ] || scheitern "the window did not follow the clock ($erste, then $zweite)"

# The menu bar fills the window above the 550 rows of the client area.
hoehe=$(xdotool getwindowgeometry --shell "$fenster" | sed -n 's/^HEIGHT=//p')
menue=$((hoehe - 550))
[ "$menue" -gt 0 ] || scheitern "no menu bar above the client area (window height $hoehe)"
xdotool mousemove --window "$fenster" 12 $((menue / 2)) click 1
for _ in $(seq 50); do kill -0 "$uhr" 2>/dev/null || break; sleep 0.1; done
kill -0 "$uhr" 2>/dev/null && scheitern "still running 5 s after the click on \"schließen\""
wait "$uhr"
status=$?
uhr=""
[ "$status" -eq 0 ] || { cat "$arbeit/skalmo.log"; scheitern "exit status $status after \"schließen\""; }
[ -s "$arbeit/skalmo.log" ] && { cat "$arbeit/skalmo.log"; scheitern "the program printed something"; }
echo "ok: starts, draws as skalmo-trace, follows the second, closes by its menu with status 0"

#!/bin/sh
# The help window on a small X screen with a window manager (Xvfb 800 × 600, openbox): F1 opens
# it whole on the screen, frame included; the clock window destroyed by another client while it
# is open ends the program with status 0 within two seconds.
#   x11-help.sh SKALMO
set -u
skalmo="$1"
for p in Xvfb xdotool openbox xprop; do
    command -v "$p" >/dev/null || { echo "skipped: $p is not installed"; exit 77; }
done

. "$(dirname "$0")/common.sh"

start_xvfb 800x600
openbox --config-file /dev/null >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; clean_up' EXIT
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

env QT_QPA_PLATFORM=xcb "$skalmo" >"$workdir/skalmo.log" 2>&1 </dev/null &
clock=$!
window=$(timeout 8 xdotool search --sync --onlyvisible --name '^Skalmo' | head -n 1)
[ -n "$window" ] || fail "no clock window within 8 s"
xdotool windowactivate --sync "$window" key F1
help=$(timeout 8 xdotool search --sync --onlyvisible --name '^synchronisieren$' | head -n 1)
[ -n "$help" ] || fail "F1 opened no help window"

# The frame around the client area, as the window manager tells it.
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$help")"
extents=$(xprop -id "$help" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
[ -n "$extents" ] || fail "the window manager gave the help window no frame"
IFS=, read -r left right top bottom <<EOT
$extents
EOT
x0=$((X - left)); y0=$((Y - top)); x1=$((X + WIDTH + right)); y1=$((Y + HEIGHT + bottom))
echo "help window: frame $x0,$y0 to $x1,$y1 (client ${WIDTH}x$HEIGHT)"
[ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ "$x1" -le 800 ] && [ "$y1" -le 600 ] || fail "the help window does not lie on the 800 x 600 screen"

xdotool windowclose "$window"
for _ in $(seq 20); do kill -0 "$clock" 2>/dev/null || break; sleep 0.1; done
kill -0 "$clock" 2>/dev/null && fail "still running 2 s after its window was destroyed"
wait "$clock"
status=$?
clock=""
[ "$status" -eq 0 ] || { cat "$workdir/skalmo.log"; fail "exit status $status after its window was destroyed"; }
echo "ok: the help window fits an 800 x 600 screen; the program ends with its clock window"

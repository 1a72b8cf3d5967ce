#!/bin/sh
# The "gehört" window on a real X server (Xvfb, no window manager): F2 opens it, and what it shows
# is, pixel for pixel, skalmo-trace's picture of it with nothing heard. The window draws after it
# is first shown; X must get that drawing too, not only the empty first frame.
#   x11-gehoert.sh SKALMO SKALMO-TRACE WINDOW-MATCH
set -u
skalmo="$1"
trace="$2"
match="$3"
for p in Xvfb xdotool; do
    command -v "$p" >/dev/null || { echo "skipped: $p is not installed"; exit 77; }
done

. "$(dirname "$0")/common.sh"

start_xvfb 1024x768
export TZ=UTC QT_FONT_DPI=96
# Nothing heard before: a data folder of its own.
export XDG_DATA_HOME="$workdir/data"

env QT_QPA_PLATFORM=xcb "$skalmo" >"$workdir/skalmo.log" 2>&1 </dev/null &
clock=$!
window=$(timeout 8 xdotool search --sync --onlyvisible --name '^Skalmo' | head -n 1)
[ -n "$window" ] || fail "no clock window within 8 s"
# The window draws the chart up to the moment it opens, and the chart moves on every half
# minute: the pictures of the seconds from then on are the candidates.
opened=$(date +%s)
xdotool windowfocus --sync "$window" key F2
heard=$(timeout 8 xdotool search --sync --onlyvisible --name '^gehört$' | head -n 1)
[ -n "$heard" ] || fail "F2 opened no \"gehört\" window"

printf 'utc,band,call,heard,snr_db,snr500_db,dashes,dash1_db,dash2_db,dash3_db,dash4_db,tone_hz,delay_ms,controller,evidence_db,qsb_db,locator\n' >"$workdir/empty.csv"
for attempt in 1 2 3; do
    sleep 1
    QT_QPA_PLATFORM=xcb "$match" --grab "$heard" "$workdir/grab.png" || fail "cannot grab the window"
    pictures=""
    s=$((opened - 1))
    while [ "$s" -le "$(date +%s)" ]; do
        QT_QPA_PLATFORM=offscreen "$trace" --size 800x550 --utc --time "$(date -u -d "@$s" +%Y-%m-%dT%H:%M:%S)" \
            --heard "$workdir/empty.csv" --heard-png "$workdir/trace$s.png" >/dev/null 2>&1 || fail "skalmo-trace failed"
        pictures="$pictures $workdir/trace$s.png"
        s=$((s + 1))
    done
    # shellcheck disable=SC2086
    if "$match" "$workdir/grab.png" $pictures >"$workdir/match.txt"; then
        echo "ok: the \"gehört\" window shows what skalmo-trace draws"
        exit 0
    fi
    echo "attempt $attempt: $(cat "$workdir/match.txt")"
done
fail "the \"gehört\" window does not show its picture"

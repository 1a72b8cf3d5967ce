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

. "$(dirname "$0")/common.sh"

start_xvfb 1024x768
# The same zone and font resolution for the window and for the trace on the offscreen platform.
export TZ=UTC QT_FONT_DPI=96

env QT_QPA_PLATFORM=xcb "$skalmo" >"$workdir/skalmo.log" 2>&1 </dev/null &
clock=$!
window=$(timeout 8 xdotool search --sync --onlyvisible --name '^Skalmo' | head -n 1)
[ -n "$window" ] || fail "no window within 8 s"
echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

# Grabs the window and finds the second skalmo-trace draws the same picture for; the clock
# keeps its own time, so the candidates are the seconds around the grab (one more before it: on
# a busy machine the picture of the new second may come a moment late). Prints the second.
show_second() {
    # A grab may land in the middle of an update, more so on a busy machine (seen on Debian 13):
    # a picture that matches no second is grabbed again, twice at most.
    for attempt in 1 2 3; do
        before=$(date +%s)
        QT_QPA_PLATFORM=xcb "$match" --grab "$window" "$workdir/grab$1.png" || fail "cannot grab the window"
        after=$(date +%s)
        pictures=""
        s=$((before - 2))
        while [ "$s" -le "$after" ]; do
            QT_QPA_PLATFORM=offscreen "$trace" --size 800x550 --time "$(date -u -d "@$s" +%Y-%m-%dT%H:%M:%S)" \
                --png "$workdir/trace$s.png" >/dev/null 2>&1 || fail "skalmo-trace failed"
            pictures="$pictures $workdir/trace$s.png"
            s=$((s + 1))
        done
        # shellcheck disable=SC2086
        if match_found=$("$match" "$workdir/grab$1.png" $pictures); then
            basename "$match_found" .png | sed 's/^trace//'
            return 0
        fi
        echo "grab $1, attempt $attempt: $match_found" >&2
    done
    fail "grab $1 matches no trace"
}

sleep 1
first_shown=$(show_second 1) || exit 1
echo "first grab shows second $first_shown"
sleep 1.3
second_shown=$(show_second 2) || exit 1
echo "second grab shows second $second_shown"
[ "$second_shown" -gt "$first_shown" ] || fail "the window did not follow the clock ($first_shown, then $second_shown)"

# The menu bar fills the window above the 550 rows of the client area.
height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
menu_height=$((height - 550))
[ "$menu_height" -gt 0 ] || fail "no menu bar above the client area (window height $height)"
xdotool mousemove --window "$window" 12 $((menu_height / 2)) click 1
for _ in $(seq 50); do kill -0 "$clock" 2>/dev/null || break; sleep 0.1; done
kill -0 "$clock" 2>/dev/null && fail "still running 5 s after the click on \"schließen\""
wait "$clock"
status=$?
clock=""
[ "$status" -eq 0 ] || { cat "$workdir/skalmo.log"; fail "exit status $status after \"schließen\""; }
[ -s "$workdir/skalmo.log" ] && { cat "$workdir/skalmo.log"; fail "the program printed something"; }
echo "ok: starts, draws as skalmo-trace, follows the second, closes by its menu with status 0"

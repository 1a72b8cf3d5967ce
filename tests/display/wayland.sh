#!/bin/sh
# The clock natively on Wayland (headless weston, no X display): it starts, puts a picture on
# its surface, and commits a new one as the seconds change; the protocol log shows both.
# A headless weston takes no input from outside, so closing by the menu is tested in process.
#   wayland.sh SKALMO SKALMO-TRACE WINDOW-MATCH CLOSE-BY-MENU
set -u
skalmo="$1"
command -v weston >/dev/null || { echo "skipped: weston is not installed"; exit 77; }

. "$(dirname "$0")/common.sh"

export XDG_RUNTIME_DIR="$workdir/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM
weston --backend=headless-backend.so --socket=skalmo-test --idle-time=0 >"$workdir/weston.log" 2>&1 &
server=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/skalmo-test" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/skalmo-test" ] || { cat "$workdir/weston.log"; fail "weston did not start"; }

WAYLAND_DISPLAY=skalmo-test WAYLAND_DEBUG=client "$skalmo" >"$workdir/out" 2>"$workdir/logdir" </dev/null &
clock=$!
sleep 5
kill -0 "$clock" 2>/dev/null || { cat "$workdir/logdir"; fail "the clock ended on its own"; }
kill "$clock"
wait "$clock"
clock=""

# Anything on stderr that is not protocol traffic is a message from the program or Qt.
grep -v '^\[ *[0-9.]*\]' "$workdir/logdir" | grep . && fail "the program printed something"
# "Skalmo", or with the note that the system clock is not synchronised. libwayland 1.23 writes
# objects as "name#id" and may name the queue before the arrow; older ones "name@id".
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Skalmo' "$workdir/logdir" || fail "no Skalmo toplevel"
grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer[@#]' "$workdir/logdir" || fail "no picture attached"
# Commits of a new picture, by the second (the log's stamps are milliseconds).
seconds=$(grep -E '^\[ *[0-9.]+\] +(\{[^}]*\} +)?-> wl_surface[@#][0-9]+\.commit\(\)' "$workdir/logdir" \
    | sed -E 's/^\[ *([0-9]+)[0-9]{3}\.[0-9]*\].*/\1/' | sort -u | wc -l)
[ "$seconds" -ge 3 ] || fail "commits in $seconds distinct seconds over 5 s"
echo "ok: native on Wayland, a toplevel \"Skalmo\" with a picture, new commits in $seconds seconds"

# Closed by its menu, from inside the process: exit status 0. Under the sanitizer, Qt's Wayland
# libraries are at times unloaded before the leak check, so a leak of theirs shows with no name
# that a suppression could match; it is reported but not counted here (the window tests on the
# offscreen platform still fail on any leak of ours, closing by the menu among them).
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}exitcode=0" WAYLAND_DISPLAY=skalmo-test "$4" </dev/null ||
    fail "not closed by its menu on Wayland"

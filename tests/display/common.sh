# Sourced by the display tests: a work folder, the display server and the clock they start,
# both ended (and the folder removed) however the script ends, and one way to fail.
workdir="$(mktemp -d)"
server=""
clock=""
clean_up() {
    [ -n "$clock" ] && kill "$clock" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$workdir"
}
trap clean_up EXIT
# To stderr: a failure inside $(...) must not vanish into the captured output.
fail() { echo "FAIL: $*" >&2; exit 1; }
# Starts Xvfb with one screen of WIDTHxHEIGHT on a free display and points DISPLAY and a private
# XDG_RUNTIME_DIR at it, with no Wayland display.
start_xvfb() {
    mkfifo "$workdir/fd"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$workdir/fd" >/dev/null 2>&1 &
    server=$!
    read -r number <"$workdir/fd"
    export DISPLAY=":$number"
    export XDG_RUNTIME_DIR="$workdir/xdg"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY
}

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
fail() { echo "FAIL: $*"; exit 1; }

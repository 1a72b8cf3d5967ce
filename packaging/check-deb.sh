#!/bin/sh
# Builds the .deb from a configured and built tree into a folder of its own and lets lintian
# judge it: any error or warning fails (informational tags do not).
#   check-deb.sh CPACK BUILD_DIR OUT_DIR
set -u
cpack="$1"
build="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out" || exit 1
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
deb=$(ls "$out"/skalmo_*.deb) || exit 1
echo "$deb"
# lintian complains on stderr about running as root; that is no finding. The informational
# tags are shown too, and a hardening one fails: the program is built with Debian's flags.
lintian -I --fail-on error,warning "$deb" >"$out/lintian.txt" 2>/dev/null
status=$?
cat "$out/lintian.txt"
if grep -q 'hardening-' "$out/lintian.txt"; then
    echo "FAIL: lintian finds the program built without Debian's hardening"
    exit 1
fi
exit $status

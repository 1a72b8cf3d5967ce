#!/bin/sh
# Builds the .deb from a configured and built tree into a folder of its own and lets lintian
# judge it: any error or warning fails (informational tags do not).
#   check-deb.sh CPACK BUILD_DIR OUT_DIR
set -eu
cpack="$1"
build="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
deb=$(ls "$out"/skalmo_*.deb)
echo "$deb"
# lintian complains on stderr about running as root; that is no finding.
lintian --fail-on error,warning "$deb" 2>/dev/null

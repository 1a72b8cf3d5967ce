#!/bin/sh
# The program's command line: exit status and first line of output, without any display.
# Usage: command-line.sh SKALMO
skalmo="$1"
fails=0
check() {  # expected status, expected first line (a prefix), arguments...
    want_rc="$1"; want_line="$2"; shift 2
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$skalmo" "$@" 2>&1 </dev/null)
    rc=$?
    first=$(printf '%s\n' "$out" | head -n 1)
    case "$first" in
    "$want_line"*) line_ok=1 ;;
    *) line_ok=0 ;;
    esac
    if [ "$rc" -ne "$want_rc" ] || [ "$line_ok" -ne 1 ]; then
        echo "FAIL: skalmo $*: status $rc, first line '$first' (wanted $want_rc, '$want_line')"
        fails=$((fails + 1))
    else
        echo "ok: skalmo $* -> $rc '$first'"
    fi
}
#     status  first line                                      arguments
check 0       "skalmo 1"                                      --version
check 0       "Usage: skalmo"                                 --help
check 0       "Usage: skalmo"                                 -h
check 0       "skalmo 1"                                      -platform offscreen --version
check 0       "skalmo 1"                                      --utc --version
check 0       "skalmo 1"                                      --fullscreen --utc --version
check 2       "skalmo: unknown option '--no-such-option'"     --no-such-option
check 2       "skalmo: unknown option '--utc=yes'"            --utc=yes
check 2       "skalmo: unknown option '-reverse'"             -reverse
check 2       "skalmo: unknown option '-geometry'"            -geometry 100x100+5+5
check 2       "skalmo: unexpected argument 'now'"             now
check 2       "skalmo: option '-display' needs a value"       -display
check 2       "skalmo: option '-platform' needs a value"      -platform --help
check 2       "skalmo: option '--platform' needs a value"     --platform -display :0
check 1       "skalmo: no display found"
check 1       "skalmo: no display found"                      --utc
check 1       "skalmo: no display found"                      --utc --fullscreen
# An unknown option wins over the display check: status 2, one line.
check 2       "skalmo: unknown option '--verbose'"            --verbose
[ "$fails" -eq 0 ]

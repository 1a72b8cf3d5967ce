#!/bin/sh
# The trace tool's command line: exit status and first line of its output; a good run prints
# nothing at all.
#   trace-command-line.sh SKALMO-TRACE
trace="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/xdg"
fails=0
check() {  # expected status, expected first line (a prefix; empty: no output at all), arguments...
    want_rc="$1"; want_line="$2"; shift 2
    out=$(XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=offscreen "$trace" "$@" 2>&1 </dev/null)
    rc=$?
    first=$(printf '%s\n' "$out" | head -n 1)
    if [ -z "$want_line" ]; then
        [ -z "$out" ] && line_ok=1 || line_ok=0
    else
        case "$first" in
        "$want_line"*) line_ok=1 ;;
        *) line_ok=0 ;;
        esac
    fi
    if [ "$rc" -ne "$want_rc" ] || [ "$line_ok" -ne 1 ]; then
        echo "FAIL: skalmo-trace $*: status $rc, output '$out' (wanted $want_rc, '$want_line')"
        fails=$((fails + 1))
    else
        echo "ok: skalmo-trace $* -> $rc '$first'"
    fi
}
t=2026-12-15T12:00:05
#     status  first line                                          arguments
check 2       "skalmo-trace: unknown option --bogus"              --bogus
check 2       "skalmo-trace: unknown option --bogus"              --size 800x550 --time $t --bogus value
check 2       "skalmo-trace: unknown option -platform"            -platform offscreen
check 2       "skalmo-trace: missing value after --ops"           --size 800x550 --time $t --ops
check 2       "skalmo-trace: bad size '800'"                      --size 800 --time $t
check 2       "skalmo-trace: at least one --time is required"     --size 800x550
check 2       "skalmo-trace: no language 'fr' (de or en)"         --size 800x550 --time $t --lang fr
check 0       "usage: skalmo-trace --size WxH"                    --help
check 0       ""                                                  --size 800x550 --time $t --utc --lang en --ops "$work/u.ops"
check 0       ""                                                  --size 800x550 --time $t --ops "$work/f.ops" --png "$work/f.png" --sync-png "$work/s.png"
[ -s "$work/f.ops" ] && [ -s "$work/f.png" ] && [ -s "$work/s.png" ] || { echo "FAIL: files not written"; fails=$((fails + 1)); }
# A place and a radio played without one; the tooltip's text on standard output.
check 2       "skalmo-trace: bad locator 'JO6'"                   --size 800x550 --time $t --locator JO6
check 2       "skalmo-trace: bad frequency '21.15MHz'"            --size 800x550 --time $t --rig-frequency 21.15MHz
check 2       "skalmo-trace: bad frequency '-1'"                  --size 800x550 --time $t --rig-frequency -1
check 2       "skalmo-trace: unknown beacon 'KH60'"               --size 800x550 --time $t --hint KH60
check 2       "skalmo-trace: --hint-png needs --hint CALL"        --size 800x550 --time $t --hint-png "$work/h.png"
check 0       ""                                                  --size 800x550 --time $t --locator JO62qm --rig-frequency 21150000 --ops "$work/r.ops"
check 0       "4X6TU · Tel Aviv, Israel · KM72jb"                 --size 800x550 --time $t --locator JO62qm --hint 4x6tu --hint-png "$work/h.png"
[ -s "$work/h.png" ] || { echo "FAIL: tooltip picture not written"; fails=$((fails + 1)); }
# 12:00:05 is slot 1: the 15 m hand's label (OA4B) inverted, black on red.
grep -q '^TextOut .* color=\$000000 brush=\$0000FF "15"$' "$work/r.ops" || { echo "FAIL: 15 m hand not marked"; fails=$((fails + 1)); }
# What was heard, from a log: OA4B on 15 m in the cycle before, ringed in the 15 m hand's red at
# its S/N's step (-14.3 dB: the second, two steps of 2 px), and the "gehört" window's picture.
printf '%s\n' "utc,band,call,heard,snr_db,snr500_db,dashes,dash1_db,dash2_db,dash3_db,dash4_db,tone_hz,delay_ms,controller,evidence_db,qsb_db,locator" \
    "2026-12-15T11:57:00Z,15m,OA4B,1,-14.3,-7.3,12--,-14.3,-24.3,,,1000.0,-10.0,alt,9.0,2.1,JO62qm" > "$work/heard.csv"
check 2       "skalmo-trace: cannot read $work/none.csv"          --size 800x550 --time $t --heard "$work/none.csv"
check 0       ""                                                  --size 800x550 --time $t --utc --rig-frequency 21150000 --heard "$work/heard.csv" --ops "$work/g.ops" --heard-png "$work/g.png"
check 0       ""                                                  --size 800x550 --time $t --utc --heard-png "$work/leer.png"
[ -s "$work/g.png" ] && [ -s "$work/leer.png" ] || { echo "FAIL: pictures of the gehört window not written"; fails=$((fails + 1)); }
grep -q '^Ellipse .* pen=\$0000FF width=4 brush=none$' "$work/g.ops" || { echo "FAIL: OA4B not ringed"; fails=$((fails + 1)); }
! grep -q '^Ellipse .*brush=none$' "$work/r.ops" || { echo "FAIL: a ring where nothing was heard"; fails=$((fails + 1)); }
[ "$fails" -eq 0 ]

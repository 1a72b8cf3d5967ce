#!/bin/sh
# What the Windows program answers on its command line, read through pipes as CI reads it: exit
# status, first line, Windows' line ends, and a help text about the Windows program.
#   command-line.sh EMULATOR SKALMO
emulator=$1 skalmo=$2
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
check() {  # expected status, expected first line (a prefix), arguments...
    want_rc=$1 want_line=$2
    shift 2
    $emulator "$skalmo" "$@" >out.txt 2>err.txt </dev/null
    rc=$?
    cat out.txt err.txt >all.txt
    first=$(head -n 1 all.txt | tr -d '\r')
    case $first in
    "$want_line"*) ;;
    *) fail "skalmo $*: first line '$first', wanted '$want_line'" ;;
    esac
    [ "$rc" -eq "$want_rc" ] || fail "skalmo $*: status $rc, wanted $want_rc"
    # Every line ends in CR LF, as Windows' tools write them.
    [ -s all.txt ] && [ "$(grep -c "$(printf '\r')\$" all.txt)" -eq "$(wc -l <all.txt)" ] || fail "skalmo $*: not CR LF"
    echo "ok: skalmo $* -> $rc '$first'"
}
#     status  first line                                             arguments
check 0       "Usage: skalmo"                                        --help
check 0       "skalmo 1"                                             --version
check 0       "skalmo 1"                                             --utc --fullscreen --version
check 2       "skalmo: unknown option '--no-such-option'"            --no-such-option
check 2       "skalmo: option '--locator' needs a value"             --locator
check 2       "skalmo: unexpected argument 'now'"                    now
check 2       "skalmo: unknown band '40m' (one of 20m 17m 15m 12m 10m)" --band 40m
# The sound devices without any of Wine's audio drivers. Wine 8 has no device enumerator then,
# which is said in one line (as is, on a loaded machine, an answer that does not come in time);
# Wine 10's enumerator lists no devices, which prints nothing. (The listing itself is audio.sh's,
# against a sound server of its own.)
alt=${WINEDLLOVERRIDES:-}
export WINEDLLOVERRIDES="${alt:+$alt;}winealsa.drv,winepulse.drv=d"
$emulator "$skalmo" --audio list >out.txt 2>err.txt </dev/null
rc=$?
cat out.txt err.txt >all.txt
first=$(head -n 1 all.txt | tr -d '\r')
if [ "$rc" -eq 0 ] && [ ! -s all.txt ]; then
    echo "ok: skalmo --audio list -> 0, no devices"
elif [ "$rc" -eq 2 ] && [ "$(wc -l <all.txt)" -eq 1 ]; then
    case $first in
    "skalmo: no sound server ("*) echo "ok: skalmo --audio list -> 2 '$first'" ;;
    *) fail "skalmo --audio list without audio drivers: '$first'" ;;
    esac
else
    fail "skalmo --audio list without audio drivers: status $rc, '$first'"
fi
export WINEDLLOVERRIDES="$alt"
# Qt's options mean nothing to a program without Qt: refused, not silently taken.
check 2       "skalmo: unknown option '-platform'"                   -platform offscreen
check 2       "skalmo: unknown option '-display'"                    -display :0

# The help is the Windows program's: where its settings are, a COM port; nothing of Linux or Qt.
$emulator "$skalmo" --help >help.txt </dev/null
for word in 'HKEY_CURRENT_USER\Software\Skalmo' skalmo.ini COM3 --fullscreen --rig-model --follow --audio --band; do
    grep -qF -- "$word" help.txt || fail "the help does not mention $word"
done
for word in Qt /dev/ .config '-display' '-platform' 'X display' /etc/localtime TZ; do
    grep -qF -- "$word" help.txt && fail "the help mentions $word"
done
[ "$fails" -eq 0 ]

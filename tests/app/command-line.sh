#!/bin/sh
# The program's command line: exit status and first line of output, without any display.
# Usage: command-line.sh SKALMO
skalmo="$1"
# No sound server is there to ask: --audio list says so.
export PULSE_SERVER=unix:/nonexistent/skalmo-test/native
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
check 2       "skalmo: unknown option '-nosuchqt'"            -nosuchqt
check 2       "skalmo: unknown option '-style='"              -style=
check 2       "skalmo: unexpected argument 'now'"             now
check 2       "skalmo: option '-display' needs a value"       -display
check 2       "skalmo: option '-platform' needs a value"      -platform --help
check 2       "skalmo: option '--platform' needs a value"     --platform -display :0
check 1       "skalmo: no display found"
check 1       "skalmo: no display found"                      --utc
check 1       "skalmo: no display found"                      --utc --fullscreen
# Qt's own options go to Qt, with one dash or two: a session manager restarts the program with
# -session, and the X11 options still work.
check 1       "skalmo: no display found"                      -session 10d3e1a5b2c4_1766012345
check 1       "skalmo: no display found"                      --utc -session ID --fullscreen
check 1       "skalmo: no display found"                      --session ID
check 1       "skalmo: no display found"                      -reverse -widgetcount
check 1       "skalmo: no display found"                      -geometry 100x100+5+5 -qwindowtitle Uhr -style Fusion
check 1       "skalmo: no display found"                      -style=Fusion -stylesheet=/dev/null
check 2       "skalmo: option '-session' needs a value"       -session
check 2       "skalmo: option '-qwindowtitle' needs a value"  -qwindowtitle --utc
# The place, the radio and the beacon to follow: a bad value is one line and status 2, before
# any display is looked for.
check 2       "skalmo: bad locator 'JO6': a Maidenhead locator has 4, 6 or 8 characters" --locator JO6
check 2       "skalmo: bad locator 'SO62qm'"                  --locator SO62qm
check 2       "skalmo: bad locator 'JO62qmx': the 7th character 'x' must be one of 0–9" --locator JO62qmx
check 2       "skalmo: bad locator 'JO62ZZ': the 5th character 'Z' must be one of a–x" --locator JO62ZZ
check 2       "skalmo: bad locator 'JO62qm155': a Maidenhead locator has 4, 6 or 8 characters" --locator JO62qm155
check 2       "skalmo: bad locator '': a Maidenhead locator has 4, 6 or 8 characters" --locator ''
check 2       "skalmo: option '--locator' needs a value"      --locator
check 2       "skalmo: bad --rig 'localhost:0' (expected HOST:PORT" --rig localhost:0
check 2       "skalmo: bad --rig 'localhost:99999'"           --rig localhost:99999
check 2       "skalmo: bad --rig '::1:4532'"                  --rig ::1:4532
check 2       "skalmo: option '--rig' needs a value"          --rig
check 2       "skalmo: bad --rig-model 'ic7300'"              --rig-model ic7300 --rig-device /dev/ttyUSB0
check 2       "skalmo: bad --rig-model '0'"                   --rig-model 0 --rig-device /dev/ttyUSB0
check 2       "skalmo: bad --rig-device 'ttyUSB0'"            --rig-model 3073 --rig-device ttyUSB0
check 2       "skalmo: --rig-model and --rig-device go together" --rig-model 3073
check 2       "skalmo: --rig-model and --rig-device go together" --rig-device /dev/ttyUSB0
check 2       "skalmo: --rig and --rig-model/--rig-device exclude each other" --rig localhost:4532 --rig-model 1 --rig-device /dev/null
check 2       "skalmo: --rig and --rig-model/--rig-device exclude each other" --rig-model 1 --rig-device /dev/null --rig localhost
check 2       "skalmo: bad --rig-speed '96000' (expected a serial speed" --rig-model 1 --rig-device /dev/null --rig-speed 96000
check 2       "skalmo: bad --rig-speed ''"                    --rig-model 1 --rig-device /dev/null --rig-speed ''
check 2       "skalmo: bad --rig-civ '0x100' (expected a CI-V address" --rig-model 1 --rig-device /dev/null --rig-civ 0x100
check 2       "skalmo: bad --rig-civ 'x94'"                   --rig-model 1 --rig-device /dev/null --rig-civ x94
check 2       "skalmo: --rig-speed and --rig-civ go with --rig-model and --rig-device" --rig localhost --rig-speed 9600
check 2       "skalmo: --rig-speed and --rig-civ go with --rig-model and --rig-device" --rig-civ 0x94
check 2       "skalmo: option '--rig-speed' needs a value"    --rig-model 1 --rig-device /dev/null --rig-speed
check 2       "skalmo: bad --rot 'localhost:0' (expected HOST:PORT" --rot localhost:0
check 2       "skalmo: bad --rot '::1'"                       --rot ::1
check 2       "skalmo: option '--rot' needs a value"          --rot
check 2       "skalmo: unknown beacon 'RR90' (one of 4U1UN VE8AT" --follow RR90
check 2       "skalmo: option '--follow' needs a value"       --follow
check 2       "skalmo: option '--audio' needs a sound device's name or description, or 'list'" --audio ''
check 2       "skalmo: option '--audio' needs a value"        --audio
check 2       "skalmo: unknown band '40m' (one of 20m 17m 15m 12m 10m)" --band 40m
check 2       "skalmo: unknown band '' (one of 20m"           --band ''
check 2       "skalmo: option '--band' needs a value"         --band
check 2       "skalmo: no sound server (PulseAudio: "                     --audio list
check 2       "skalmo: no sound server (PulseAudio: "                     --utc --audio list --band 15m
# Good values pass the command line and meet the missing display.
check 1       "skalmo: no display found"                      --locator jo62QM15 --rig '[::1]:4533' --follow rr9o
check 1       "skalmo: no display found"                      --rig-model 1 --rig-device /dev/null --locator JO62
check 1       "skalmo: no display found"                      --rig-model 3073 --rig-device /dev/ttyUSB0 --rig-speed 19200 --rig-civ 0x94
check 1       "skalmo: no display found"                      --rig-civ 94h --rig-speed 115200 --rig-model 3073 --rig-device /dev/ttyUSB0
check 1       "skalmo: no display found"                      --rig localhost --rot '[::1]:4533' --follow 4X6TU
check 1       "skalmo: no display found"                      --rot rotor.local
check 1       "skalmo: no display found"                      --audio 'Monitor of Radio' --band 15m
check 1       "skalmo: no display found"                      --band '12 M' --audio LIST --rig localhost
# An unknown option wins over the display check: status 2, one line.
check 2       "skalmo: unknown option '--verbose'"            --verbose
[ "$fails" -eq 0 ]

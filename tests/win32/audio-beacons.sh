#!/bin/sh
# The Windows program hears beacons end to end under Wine: 35 s of generated 15 m audio (the
# cross-built skalmo-gen, under Wine too) play into a PulseAudio daemon of the test's own
# (pulse-server.sh) from their UTC start on, while `skalmo --audio Radio-Eingang --band 15m`
# runs; its log then has each whole slot of them as heard.
#   audio-beacons.sh EMULATOR SKALMO SKALMO_GEN
set -u
emulator=$1 skalmo=$2 gen=$3
hier=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
    echo "audio-beacons.sh: the program needs a display (windows.sh starts Xvfb): skipped"
    exit 77
fi
dir=$(mktemp -d /tmp/skalmo-wine-beacons.XXXXXX)
programm=""
ende() {
    [ -n "$programm" ] && kill "$programm" 2>/dev/null && wait "$programm"
    sh "$hier/pulse-server.sh" "$dir" stop
    rm -rf "$dir"
}
trap ende EXIT
fail() {
    echo "FAIL: $*"
    cat "$dir/log" "$dir/skalmo.txt" 2>/dev/null
    exit 1
}

export PULSE_SERVER=unix:$dir/native PULSE_CLIENTCONFIG=$dir/client.conf
printf 'autospawn = no\n' >"$dir/client.conf"
sh "$hier/pulse-server.sh" "$dir" start || fail "no PulseAudio daemon"

# The program as it starts the first time: its log on, in the prefix's %LOCALAPPDATA%\Skalmo.
$emulator reg delete 'HKCU\Software\Skalmo' /f >/dev/null 2>&1
daten=${WINEPREFIX:-$HOME/.wine}/drive_c/users
find "$daten" -path '*/AppData/Local/Skalmo' -type d -exec rm -rf {} + 2>/dev/null

# From a whole second a few seconds ahead: time to make the audio and to start the program.
start=$(($(date +%s) + 10))
(cd "$dir" && $emulator "$gen" --band 15m --snr -8 --rate 48000 --seconds 35 \
    --start "$(date -u -d "@$start" +%Y-%m-%dT%H:%M:%SZ)" --out beacons.wav </dev/null >gen.txt 2>&1) ||
    fail "skalmo-gen: $(cat "$dir/gen.txt")"
$emulator "$skalmo" --audio Radio-Eingang --band 15m </dev/null >"$dir/skalmo.txt" 2>&1 &
programm=$!
sleep "$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { d = s - n; printf "%.3f", (d > 0 ? d : 0) }')"
# Two seconds wait in the server: a busy machine's pauses never starve the sink, which would
# move the rest of the beacons off their schedule.
pacat -s "$PULSE_SERVER" --playback --file-format=wav --device=radio --latency-msec=2000 "$dir/beacons.wav" ||
    fail "pacat could not play"
sleep 3  # the last whole slot's row
kill "$programm" 2>/dev/null
wait "$programm"
programm=""

# Each slot wholly inside the audio: a row of 15 m, heard.
logs=$(find "$daten" -path '*/AppData/Local/Skalmo/skalmo-*.csv')
[ -n "$logs" ] || fail "no log in %LOCALAPPDATA%\\Skalmo"
cat $logs
ganze=0
slot=$(((start + 9) / 10 * 10))
while [ $((slot + 10)) -le $((start + 35)) ]; do
    utc=$(date -u -d "@$slot" +%Y-%m-%dT%H:%M:%SZ)
    zeile=$(awk -F, -v utc="$utc" '
        $1 == "utc" { for (i = 1; i <= NF; ++i) spalte[$i] = i; next }
        $spalte["utc"] == utc { print $spalte["band"] "," $spalte["call"] "," $spalte["heard"] }' $logs)
    echo "slot $utc: $zeile"
    case $zeile in
    15m,*,1) ;;
    *) fail "the slot at $utc was not logged as heard on 15 m" ;;
    esac
    ganze=$((ganze + 1))
    slot=$((slot + 10))
done
[ $ganze -ge 2 ] || fail "only $ganze whole slots"
echo "audio-beacons.sh: $ganze whole slots, each heard"

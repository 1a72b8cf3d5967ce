#!/bin/sh
# Sound input in the Windows program under Wine, through Wine's own PulseAudio driver to a real
# daemon of the test's own (pulse-server.sh) while a tone plays into it: the program's
# --audio list, then the stream's tests (Win32AudioTest.cpp), the daemon's death included.
#   audio.sh EMULATOR SKALMO AUDIO_TEST
set -u
emulator=$1 skalmo=$2 test=$3
hier=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/skalmo-wine-pulse.XXXXXX)
ende() {
    sh "$hier/pulse-server.sh" "$dir" stop
    rm -rf "$dir"
}
trap ende EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Wine's PulseAudio driver reads the process's environment: this daemon only, and never one
# spawned for the user should it be gone.
export PULSE_SERVER=unix:$dir/native PULSE_CLIENTCONFIG=$dir/client.conf
printf 'autospawn = no\n' >"$dir/client.conf"
echo "440 0.5" >"$dir/tone"
sh "$hier/pulse-server.sh" "$dir" start || { cat "$dir/log"; exit 1; }

# The listing: one line per source, "id<TAB>description" in Windows' line ends; Wine's driver
# lists the monitor too, and a "PulseAudio" endpoint for the server's default source.
$emulator "$skalmo" --audio list >list.txt 2>list-err.txt </dev/null
rc=$?
echo "skalmo --audio list -> $rc:"
cat list.txt list-err.txt
[ $rc -eq 0 ] || fail "--audio list: status $rc"
[ -s list-err.txt ] && fail "--audio list wrote to stderr"
for text in Radio-Eingang "Monitor of Radio"; do
    grep -q "^{0\.0\.1\.[^	]*}	$text$(printf '\r')\$" list.txt || fail "--audio list does not show '$text' with an endpoint id"
done

SKALMO_TEST_TONE="$(cat "$dir/tone")" SKALMO_TEST_PULSE="sh $hier/pulse-server.sh $dir" \
    $emulator "$test" </dev/null || fail "the stream's tests"

# A device at 96 kHz, more than the detector takes: WASAPI converts it to 48 kHz, and the tone
# comes back as it does from the 48-kHz one.
sh "$hier/pulse-server.sh" "$dir" stop
echo 96000 >"$dir/rate"
sh "$hier/pulse-server.sh" "$dir" start || { cat "$dir/log"; exit 1; }
pactl -s "$PULSE_SERVER" list short sources | grep -q "radio_in.*96000Hz" || fail "the source is not at 96 kHz"
SKALMO_TEST_TONE="$(cat "$dir/tone")" $emulator "$test" --gtest_filter=Win32Audio.DeliversThePlayedToneWithItsCaptureTime \
    </dev/null || fail "the tone from a 96-kHz device"
[ "$fails" -eq 0 ] || { cat "$dir/log"; exit 1; }

#!/bin/sh
# A PulseAudio daemon of the sound tests' own, as tests/support/PulseServer.h makes one for the
# Linux tests: a null sink "Radio" in float at 48 kHz, whose monitor is remapped as the source
# "Radio-Eingang", reached only through the socket DIR/native; its home, runtime and config
# folders are in DIR too. Where DIR/tone holds "FREQUENCY AMPLITUDE", a sine of that plays into
# the sink for as long as the daemon runs; where DIR/rate holds a sample rate, the sink and its
# sources run at that rather than at 48 kHz.
#   pulse-server.sh DIR start   starts it (again, on the same socket) and waits until it answers
#   pulse-server.sh DIR kill    ends it as a crash would
#   pulse-server.sh DIR stop    ends it and the tone
# Also run from the Windows test programs under Wine, whose environment is not the shell's.
set -u
PATH=/usr/local/bin:/usr/bin:/bin:${PATH:-}
dir=$1 befehl=$2
server=unix:$dir/native

beende() {  # the processes whose numbers the files hold
    for f in "$@"; do
        [ -f "$dir/$f" ] && kill -9 "$(cat "$dir/$f")" 2>/dev/null
        rm -f "$dir/$f"
    done
}

case $befehl in
start)
    mkdir -p "$dir/run" "$dir/config"
    rate=48000
    [ -f "$dir/rate" ] && rate=$(cat "$dir/rate")
    rm -f "$dir/native"
    HOME=$dir XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config DISPLAY= WAYLAND_DISPLAY= \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no --realtime=no \
        --high-priority=no --log-target=stderr --log-level=warning \
        -L "module-null-sink sink_name=radio format=float32le rate=$rate channels=2 sink_properties=device.description=Radio" \
        -L "module-remap-source master=radio.monitor source_name=radio_in source_properties=device.description=Radio-Eingang" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
        </dev/null >>"$dir/log" 2>&1 &
    echo $! >"$dir/pid"
    # The socket comes last: once it answers, the sink and the source are there.
    i=0
    until pactl -s "$server" info >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -gt 300 ] && { echo "pulse-server.sh: the daemon did not start" >&2; exit 1; }
        sleep 0.1
    done
    if [ -f "$dir/tone" ]; then
        # The pipe fills and waits at the pace the daemon plays at.
        perl -e '($f, $a) = @ARGV; $w = 2 * 3.14159265358979 * $f / 48000; $n = 0;
                 while (1) { print pack("f<*", map { $a * sin($w * $n++) } 1 .. 4800) or exit }' $(cat "$dir/tone") |
            pacat -s "$server" --playback --raw --format=float32le --rate=48000 --channels=1 --device=radio \
                --latency-msec=500 --client-name=skalmo-test >>"$dir/log" 2>&1 &
        echo $! >"$dir/tone.pid"
    fi
    ;;
kill) beende pid tone.pid ;;
stop)
    [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null
    beende tone.pid
    sleep 0.2
    beende pid
    ;;
*) echo "pulse-server.sh: start, kill or stop" >&2; exit 2 ;;
esac

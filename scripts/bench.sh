#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (Release, in build-bench) and runs them: the
# drawing costs (medians of 10 repetitions), the real clock in its event loop with the system
# clock (once more with a radio link whose peer never answers, and once listening to generated
# beacons through a private PulseAudio daemon), what opening and closing a radio
# link costs the calling thread, a simulated day of 15 m audio through the live listener (what
# is heard, the clock comparison, the log and the memory against their goals; about 4 minutes),
# and the real program side by side on X11 (Xvfb), on Wayland
# (headless weston) and offscreen with a bare Qt clock and xclock (60 s unless --seconds N).
# Then how well the detector hears the beacons in generated audio: detection curves, false
# detections and CPU per case against the ideal detector, the curves drawn into
# docs/hoeren-kurven.svg (all cores; about 20 minutes on two).
# Ends with one table of every figure against its target. Figures depend on the machine: run it
# on an otherwise idle one.
#
#   bash scripts/bench.sh [--seconds N] [--side-by-side] [--hear]
#       (--side-by-side, --hear: only that part)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
side_by_side_only=0
hear_only=0
while (($#)); do
    case "$1" in
        --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
        --side-by-side) side_by_side_only=1; shift ;;
        --hear) hear_only=1; shift ;;
        *) echo "usage: bash scripts/bench.sh [--seconds N] [--side-by-side] [--hear]" >&2; exit 2 ;;
    esac
done
if ((side_by_side_only && hear_only)); then
    echo "bench.sh: --side-by-side and --hear each run only their own part; give one" >&2
    exit 2
fi

bash scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSKALMO_BUILD_TESTS=OFF -DSKALMO_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target skalmo skalmo-bench skalmo-bench-live skalmo-bare-clock skalmo-bench-radio \
    skalmo-bench-hear skalmo-bench-soak -j "$(nproc)"

logdir="$(mktemp -d)"
pids=()
clean_up() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$logdir"
}
trap clean_up EXIT

if ((!side_by_side_only && !hear_only)); then
    echo "== drawing costs (skalmo-bench)"
    ./build-bench/bench/skalmo-bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
        | tee "$logdir/drawing.txt"
    echo
    echo "== the running clock, ${seconds} s (skalmo-bench-live)"
    ./build-bench/bench/skalmo-bench-live --seconds "$seconds" | tee "$logdir/live.txt"
    echo
    echo "== the running clock with a radio that never answers, ${seconds} s (skalmo-bench-live --stalled-radio)"
    ./build-bench/bench/skalmo-bench-live --seconds "$seconds" --stalled-radio | tee "$logdir/stalled.txt"
    echo
    echo "== the running clock listening to 15 m beacons, ${seconds} s (skalmo-bench-live --listening)"
    ./build-bench/bench/skalmo-bench-live --seconds "$seconds" --listening | tee "$logdir/listening.txt"
    echo
    echo "== opening and closing a radio link on the calling thread (skalmo-bench-radio)"
    ./build-bench/bench/skalmo-bench-radio | tee "$logdir/radio.txt"
    echo
    echo "== a simulated day through the listener (skalmo-bench-soak --days 1)"
    ./build-bench/bench/skalmo-bench-soak --days 1 | tee "$logdir/soak.txt"
fi

# ---- Hearing the beacons -------------------------------------------------------------------
# The detector over generated audio on every core; the program's own progress goes to stderr.
if ((!side_by_side_only)); then
    if ((!hear_only)); then echo; fi
    echo "== hearing the beacons (skalmo-bench-hear)"
    ./build-bench/bench/skalmo-bench-hear --threads "$(nproc)" --svg docs/hoeren-kurven.svg | tee "$logdir/hear.txt"
fi

# ---- Side by side on the window systems ---------------------------------------------------
# Every program runs at the same time over the same seconds, each X11 client on an Xvfb of its
# own (so no window covers another). Figures are taken from outside, over all threads:
# CPU from /proc/PID/task/*/schedstat, wake-ups from their voluntary context switches,
# memory from VmRSS.

# Starts an Xvfb on a free display; sets xvfb_display to its name.
start_xvfb() {
    local fifo="$logdir/xvfb.fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    pids+=($!)
    local number
    read -r number <"$fifo"
    rm -f "$fifo"
    xvfb_display=":$number"
}

# CPU nanoseconds, voluntary context switches (both summed over the threads) and VmRSS in kB.
measure() {
    local pid="$1" ns=0 cs=0 t v
    for t in /proc/"$pid"/task/*; do
        read -r v _ <"$t/schedstat" 2>/dev/null || continue
        ns=$((ns + v))
        v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null || echo 0)
        cs=$((cs + ${v:-0}))
    done
    echo "$ns $cs $(awk '/^VmRSS/ {print $2}' /proc/"$pid"/status)"
}

side_by_side() {
    command -v Xvfb >/dev/null && command -v weston >/dev/null && command -v xclock >/dev/null || {
        echo "side by side: Xvfb, weston or xclock missing (scripts/deps.sh installs them)" >&2
        return 1
    }
    local runtime="$logdir/xdg"
    mkdir -m 700 "$runtime"
    XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=skalmo-bench \
        --idle-time=0 >"$logdir/weston.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -S "$runtime/skalmo-bench" ] && break; sleep 0.1; done

    local names=() processes=()
    run() {  # NAME COMMAND...: starts one program and remembers it
        local name="$1"
        shift
        "$@" >"$logdir/$name.log" 2>&1 &
        pids+=($!)
        names+=("$name")
        processes+=($!)
    }
    local skalmo=./build-bench/app/skalmo
    local no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
    start_xvfb
    run skalmo-x11 "${no_display[@]}" DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb "$skalmo"
    run skalmo-wayland "${no_display[@]}" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=skalmo-bench \
        QT_QPA_PLATFORM=wayland "$skalmo"
    run skalmo-offscreen "${no_display[@]}" QT_QPA_PLATFORM=offscreen "$skalmo"
    start_xvfb
    run bare-qt-x11 "${no_display[@]}" DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb \
        ./build-bench/bench/skalmo-bare-clock
    # For comparison only: Qt's floor on Wayland (with the settings the clock makes for
    # itself), and both clocks on X11 without the shared-memory image (no round trip per frame;
    # the clock chooses that for itself, so its two lines should agree).
    # Where the clock does without Qt's buffer integration (Qt 6.5 on), so does its yardstick:
    # the clock shows whether it loaded one once its window is up.
    local integration=() i
    for i in $(seq 50); do
        grep -q wayland-graphics-integration-client /proc/"${processes[1]}"/maps 2>/dev/null && break
        sleep 0.1
    done
    grep -q wayland-graphics-integration-client /proc/"${processes[1]}"/maps 2>/dev/null ||
        integration=(QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none)
    run bare-qt-wayland "${no_display[@]}" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=skalmo-bench \
        QT_QPA_PLATFORM=wayland QT_WAYLAND_FRAME_CALLBACK_TIMEOUT=0 "${integration[@]}" \
        ./build-bench/bench/skalmo-bare-clock
    start_xvfb
    run skalmo-x11-no-shm "${no_display[@]}" DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 "$skalmo"

    start_xvfb
    run bare-qt-x11-no-shm "${no_display[@]}" DISPLAY="$xvfb_display" QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 \
        ./build-bench/bench/skalmo-bare-clock
    start_xvfb
    run xclock-x11 "${no_display[@]}" DISPLAY="$xvfb_display" xclock -update 1

    # Start-up is over after a few seconds; the figures cover the time after that.
    sleep 5
    local i before=()
    for i in "${!processes[@]}"; do
        kill -0 "${processes[$i]}" 2>/dev/null || { echo "${names[$i]} did not start:"; cat "$logdir/${names[$i]}.log"; return 1; }
        before[$i]="$(measure "${processes[$i]}")"
    done
    echo "== side by side, ${seconds} s"
    sleep "$seconds"
    {
        for i in "${!processes[@]}"; do
            echo "${names[$i]} ${before[$i]} $(measure "${processes[$i]}")"
        done
    } | awk -v s="$seconds" '
        { name[NR] = $1; cpu[$1] = ($5 - $2) / (s * 1e7); wake[$1] = ($6 - $3) / s; rss[$1] = $7 / 1024 }
        END {
            printf "%-20s %12s %12s %10s\n", "program", "CPU % core", "wake-ups/s", "RSS MB"
            for (i = 1; i <= NR; i++) printf "%-20s %12.3f %12.2f %10.1f\n", name[i], cpu[name[i]], wake[name[i]], rss[name[i]]
            print ""
            printf "%-46s %8s %10s\n", "figure", "value", "target"
            printf "%-46s %8.2f %10s\n", "CPU skalmo X11 / bare Qt clock X11", cpu["skalmo-x11"] / cpu["bare-qt-x11"], "<= 1.15"
            printf "%-46s %8.2f %10s\n", "wake-ups/s skalmo X11", wake["skalmo-x11"], "<= 1.5"
            printf "%-46s %8.3f %10s\n", "RSS skalmo X11 / bare Qt clock X11", rss["skalmo-x11"] / rss["bare-qt-x11"], "<= 1.1"
            printf "%-46s %8.3f %10s\n", "RSS skalmo Wayland / bare Qt clock Wayland", rss["skalmo-wayland"] / rss["bare-qt-wayland"], "<= 1.1"
            printf "%-46s %8.2f %10s\n", "CPU skalmo Wayland / skalmo X11", cpu["skalmo-wayland"] / cpu["skalmo-x11"], "<= 1.5"
            printf "%-46s %8.2f %10s\n", "wake-ups/s skalmo Wayland", wake["skalmo-wayland"], "<= 4"
            printf "%-46s %8.1f %10s\n", "RSS MB skalmo offscreen", rss["skalmo-offscreen"], "<= 32"
        }' | tee "$logdir/side_by_side.txt"
}

if ((!hear_only)); then
    if ((!side_by_side_only)); then echo; fi
    side_by_side
fi

if ((!side_by_side_only && !hear_only)); then
    # Each program ends with its table under a "figure" header: print one header, then both bodies.
    echo
    echo "== all figures"
    sed -n '/^figure /,$p' "$logdir/drawing.txt"
    sed -n '/^figure /,$p' "$logdir/live.txt" | tail -n +2
    echo "-- with a radio that never answers"
    sed -n '/^figure /,$p' "$logdir/stalled.txt" | tail -n +2
    echo "-- listening to 15 m beacons (the CPU includes the detector)"
    sed -n '/^figure /,$p' "$logdir/listening.txt" | tail -n +2
    echo "-- opening and closing a radio link"
    sed -n '/^figure /,$p' "$logdir/radio.txt" | tail -n +2
    echo "-- a simulated day through the listener"
    sed -n '/^goal /,$p' "$logdir/soak.txt"
fi
if ((!side_by_side_only && !hear_only)); then
    echo "-- hearing the beacons"
    sed -n '/^case /,/^$/{/^$/!p}' "$logdir/hear.txt"
fi

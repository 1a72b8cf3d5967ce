#!/bin/sh
# The operations do not depend on the platform: for a matrix of sizes and times, the Linux trace
# tool's --ops file and the Windows one's are the same bytes.
#   ops-match.sh LINUX_TRACE EMULATOR WINDOWS_TRACE
linux=$1 emulator=$2 windows=$3
dir=ops-match
rm -rf "$dir" && mkdir -p "$dir" || exit 1
sizes="800x550 640x480 1024x700 320x240 1920x1080 500x900 1280x400 200x150 610x557 3000x2000"
times="2026-12-15T12:00:05 2026-12-15T00:00:00 2026-12-31T23:59:59 2027-01-01T00:00:00 2026-06-21T08:03:09
       2026-02-28T13:17:42 2028-02-29T23:59:50 2026-03-29T01:59:59 2026-03-29T03:00:00 2026-10-25T02:30:00
       2026-10-25T03:00:00 2026-12-15T12:00:10 2026-12-15T12:02:59 2026-12-15T12:03:00 2026-07-04T18:44:01
       2026-11-11T11:11:11 2026-01-01T00:00:01 2026-05-05T05:05:05 2026-09-30T21:09:37 2026-04-15T16:29:58"
args=""
for t in $times; do args="$args --time $t"; done
n=0
bad=0
for s in $sizes; do
    for state in unknown unsynced; do
        "$linux" --size "$s" $args --clock-state $state --ops "$dir/linux.ops" 2>/dev/null || exit 1
        $emulator "$windows" --size "$s" $args --clock-state $state --ops "$dir/windows.ops" || exit 1
        n=$((n + 1))
        if ! cmp -s "$dir/linux.ops" "$dir/windows.ops"; then
            echo "differ: $s $state"
            diff "$dir/linux.ops" "$dir/windows.ops" | head -5
            bad=$((bad + 1))
        fi
    done
done
echo "$n traces of 20 evaluations each, $bad differ"
[ "$bad" -eq 0 ]

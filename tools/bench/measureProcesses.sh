#!/usr/bin/env bash
# Runs the real game and the clear-and-swap floor, one after the other, on the current (virtual)
# display, each with the swap counter preloaded, and leaves what the counter wrote in RESULTS.
#   measureProcesses.sh BUILD_DIR RESULTS LEVEL...
# LEVEL is "shipped" or a block count; each level is run beside its own floor run. The game is
# stopped with Escape once it has drawn for BENCH_SECONDS (default 6) and at least BENCH_FRAMES
# (default 20) frames, or after BENCH_MAX_SECONDS (default 60) of frames.
set -euo pipefail
build=$1
results=$2
shift 2
seconds=${BENCH_SECONDS:-6}
min_frames=${BENCH_FRAMES:-20}
max_seconds=${BENCH_MAX_SECONDS:-60}
start_timeout=120 # s, for start-up before the first frame
shim="$build/lib/libswapcounter.so"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=runTree.sh
. "$here/runTree.sh"

# field NAME FILE: the number after NAME= on the counter's progress line.
field() {
    [ -f "$2" ] || return 0
    sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | head -n1
}

# measure PROGRAM TREE OUT: runs bin/PROGRAM in TREE until enough frames are in, then Escape.
measure() {
    local program=$1 tree=$2 out=$3 pid waited=0 frames seconds_in
    rm -f "$out"
    (
        cd "$tree/bin"
        SWAPCOUNT_OUT=$out LD_PRELOAD=$shim SWAPCOUNT_LAUNCH_US=${EPOCHREALTIME/./} \
            exec "./$program" >"$out.log" 2>&1
    ) &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        frames=$(field frames "$out")
        seconds_in=$(field seconds "$out")
        if [ -n "$frames" ]; then
            if awk -v s="$seconds_in" -v f="$frames" -v want="$seconds" -v wf="$min_frames" \
                -v cap="$max_seconds" 'BEGIN { exit !((s >= want && f >= wf) || s >= cap) }'; then
                break
            fi
        elif ((waited > start_timeout * 10)); then
            echo "  $program drew no frame in ${start_timeout} s" >&2
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    stop_with_escape "$pid" 300 || echo "  $program did not quit on Escape; stopped it" >&2
    wait "$pid" || echo "  $program exited with status $?" >&2
}

for level in "$@"; do
    tree=$(runtime_tree "$level")
    echo "  level $level: floor"
    measure clear_floor "$tree" "$results/floor-$level.swaps"
    echo "  level $level: game"
    measure game "$tree" "$results/game-$level.swaps"
    rm -rf "$tree"
done

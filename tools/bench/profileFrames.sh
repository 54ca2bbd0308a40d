#!/usr/bin/env bash
# Profiles the game's drawing thread in steady play on the current (virtual) display and leaves
# text reports in RESULTS.
#   profileFrames.sh BUILD_DIR RESULTS LEVEL...
# With perf usable, samples the thread for BENCH_PROFILE_SECONDS (default 4) with DWARF call
# stacks (so time in the stripped GL driver is charged to the game function that called it);
# otherwise runs the game under valgrind's callgrind, collecting for BENCH_CALLGRIND_SECONDS
# (default 20) from its first frame on.
set -euo pipefail
build=$1
results=$2
shift 2
profile_seconds=${BENCH_PROFILE_SECONDS:-4}
callgrind_seconds=${BENCH_CALLGRIND_SECONDS:-20}
shim="$build/lib/libswapcounter.so"
here=$(cd "$(dirname "$0")" && pwd)

# BENCH_PROFILER=perf or callgrind chooses; by default perf where it works.
tool=${BENCH_PROFILER:-perf}
if [ "$tool" = perf ] && ! perf stat -e instructions true >/dev/null 2>&1; then
    tool=callgrind
fi
echo "$tool" >"$results/profile-tool.txt"

# shellcheck source=runTree.sh
. "$here/runTree.sh"

wait_for_first_frame() {
    local out=$1 pid=$2
    for _ in $(seq 1200); do
        [ -s "$out" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

quit_game() {
    local pid=$1
    stop_with_escape "$pid" 600 || true
    wait "$pid" || true
}

for level in "$@"; do
    tree=$(runtime_tree "$level")
    out="$results/profile-$level.swaps"
    rm -f "$out"
    echo "  level $level: $tool"
    if [ "$tool" = perf ]; then
        (
            cd "$tree/bin"
            SWAPCOUNT_OUT=$out LD_PRELOAD=$shim exec ./game >/dev/null 2>&1
        ) &
        pid=$!
        if wait_for_first_frame "$out" "$pid"; then
            sleep 1
            data="$tree/perf.data"
            # The drawing thread only (its id is the process id); the driver's workers are
            # counted by the swap counter's CPU times instead.
            perf record -q -F 499 --call-graph dwarf,16384 -t "$pid" -o "$data" \
                -- sleep "$profile_seconds" >/dev/null 2>&1 || true
            quit_game "$pid"
            perf report -i "$data" --stdio --children --sort sym -g none --percent-limit 0.2 \
                >"$results/profile-$level.children.txt" 2>/dev/null || true
            perf report -i "$data" --stdio --no-children --sort dso -g none \
                >"$results/profile-$level.dso.txt" 2>/dev/null || true
            perf report -i "$data" --stdio --no-children --sort dso,sym -g none \
                --percent-limit 0.3 >"$results/profile-$level.self.txt" 2>/dev/null || true
        else
            echo "  the game drew no frame; no profile" >&2
            quit_game "$pid"
        fi
    else
        # Instrumentation starts only once the first frame is on screen, so start-up is left out.
        (
            cd "$tree/bin"
            SWAPCOUNT_OUT=$out LD_PRELOAD=$shim exec valgrind --tool=callgrind \
                --instr-atstart=no --callgrind-out-file="$tree/callgrind.out" \
                ./game >/dev/null 2>&1
        ) &
        pid=$!
        if wait_for_first_frame "$out" "$pid"; then
            callgrind_control -i on "$pid" >/dev/null 2>&1 || true
            sleep "$callgrind_seconds"
        else
            echo "  the game drew no frame under callgrind; no profile" >&2
        fi
        quit_game "$pid"
        callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$tree/callgrind.out" \
            >"$results/profile-$level.children.txt" 2>/dev/null || true
        callgrind_annotate --auto=no "$tree/callgrind.out" >"$results/profile-$level.self.txt" \
            2>/dev/null || true
    fi
    rm -rf "$tree"
done

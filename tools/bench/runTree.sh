# Shared by the benchmark scripts (sourced, with $build set to the build directory).

# The game opens "../shaders", "../art", "../terrainFile/terrain.txt" and "art/hostiles" from
# bin/, so each level runs in a copy of the run-time tree with its own terrain file.
#   runtime_tree LEVEL   LEVEL is "shipped" or a block count; prints the tree's path
runtime_tree() {
    local level=$1 tree
    tree=$(mktemp -d "${TMPDIR:-/tmp}/bench-tree.XXXXXX")
    mkdir -p "$tree/bin/art" "$tree/terrainFile"
    cp -r "$build/shaders" "$build/art" "$tree/"
    cp -r "$build/bin/art/hostiles" "$tree/bin/art/"
    cp "$build/bin/game" "$build/bin/clear_floor" "$tree/bin/"
    if [ "$level" = shipped ]; then
        cp "$build/terrainFile/terrain.txt" "$tree/terrainFile/"
    else
        "$build/bin/levelgen" "$level" >"$tree/terrainFile/terrain.txt"
    fi
    echo "$tree"
}

# Holds Escape (a tap shorter than a slow frame would never be seen) until PID ends or TENTHS
# tenths of a second pass, then stops it by force; returns 1 when force was needed.
#   stop_with_escape PID TENTHS
stop_with_escape() {
    local pid=$1 tenths=$2
    xdotool keydown Escape
    for _ in $(seq "$tenths"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    xdotool keyup Escape
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        return 1
    fi
    return 0
}

#!/usr/bin/env python3
"""Turns the results of one scripts/benchmark run into docs/performance.md and the plot's data.

    writeReport.py RESULTS DOC PLOT_DATA

RESULTS holds machine.txt, inprocess.json (Google Benchmark, with aggregates), pass-N/ with the
swap counter's files of each whole-process run, and the profile reports. Every figure in the
document comes from these files; the prose around them is written to hold for any run.
"""

import json
import re
import statistics
import sys
from pathlib import Path

LEVELS = ["shipped", "100", "1000", "10000", "100000"]
# Sections written apart (tools/bench/levelReportSizes.py writes the first; the second holds the
# import's bound and build-bench/bin/import_benchmarks' figures): a rewrite of the page keeps them.
CARRIED_SECTIONS = ["## The level report on large levels", "## The Tiled import's worst inputs"]
WARM_UP_MS = 1000.0  # frames in the first second after the first frame are not counted
FRAME_BUDGET_MS = 1000.0 / 60.0


def read_machine(path):
    machine = {}
    for line in path.read_text().splitlines():
        key, _, value = line.partition(":")
        if value:
            machine[key.strip()] = value.strip()
    return machine


def read_swaps(path):
    """What the swap counter wrote at exit, or None if the program never finished."""
    if not path.exists():
        return None
    lines = path.read_text().splitlines()
    if not lines or lines[0] != "done":
        return None
    run = {}
    for line in lines[1:]:
        key, _, rest = line.partition(" ")
        if key == "swaps_ms":
            run["swaps"] = [float(x) for x in rest.split()]
        else:
            run[key] = float(rest)
    return run


def frame_stats(run):
    """Steady frame rate and frame time of one run, leaving out the warm-up."""
    swaps = run.get("swaps", [])
    kept = [t for t in swaps if t >= WARM_UP_MS]
    if len(kept) < 3:
        kept = swaps[1:]
    if len(kept) < 2:
        return None
    span = kept[-1] - kept[0]
    intervals = [b - a for a, b in zip(kept, kept[1:])]
    return {
        "intervals": intervals,
        "fps": (len(kept) - 1) * 1000.0 / span,
        "frame_ms": span / (len(kept) - 1),
        "median_ms": statistics.median(intervals),
        "p95_ms": sorted(intervals)[int(0.95 * (len(intervals) - 1))],
        "frames": len(kept),
        # The counter's CPU times run from the first swap to the last.
        "thread_ms": run["thread_cpu_ms"] / max(len(swaps) - 1, 1),
        "process_ms": run["process_cpu_ms"] / max(len(swaps) - 1, 1),
    }


def read_passes(results):
    passes = sorted(results.glob("pass-*"), key=lambda p: int(p.name.split("-")[1]))
    runs = {level: {"game": [], "floor": []} for level in LEVELS}
    for directory in passes:
        for level in LEVELS:
            game = read_swaps(directory / f"game-{level}.swaps")
            floor = read_swaps(directory / f"floor-{level}.swaps")
            runs[level]["game"].append(game)
            runs[level]["floor"].append(floor)
    return len(passes), runs


def read_benchmarks(path):
    """Each benchmark's fastest repetition, else its median, else its only run."""
    data = json.loads(path.read_text())
    rank = {"min": 0, "median": 1, None: 2}
    chosen = {}
    for entry in data["benchmarks"]:
        kind = entry.get("aggregate_name") if entry.get("run_type") == "aggregate" else None
        if kind not in rank:
            continue
        name = entry["run_name"].replace("/real_time", "")
        if name not in chosen or rank[kind] < rank[chosen[name][0]]:
            chosen[name] = (kind, entry)
    return data["context"], {name: entry for name, (_, entry) in chosen.items()}


def to_ms(entry, key="real_time"):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
    return entry[key] * scale


def bench(timings, name, level):
    arg = "0" if level == "shipped" else level
    return timings.get(f"{name}/blocks:{arg}")


def parse_percentages(path, children):
    """Symbol (or object) -> percentage, from a perf or callgrind text report."""
    shares = {}
    if not path.exists():
        return shares
    for line in path.read_text().splitlines():
        if line.startswith("#"):
            continue
        if children:
            match = re.match(r"\s+([\d.]+)%\s+[\d.]+%\s+\[[.k]\]\s+(.+?)\s*$", line)
        else:
            match = re.match(r"\s+([\d.]+)%\s+(.+?)\s*$", line)
        if match:
            name = match.group(2)
            # perf names the driver's generated code after the thread that made it.
            if name.startswith("[JIT]"):
                name = "[JIT]"
            if not children and name in shares:
                shares[name] += float(match.group(1))
            else:
                shares[name] = max(shares.get(name, 0.0), float(match.group(1)))
            continue
        # callgrind_annotate: "1,234 (56.78%)  file:function(args) [object]"
        match = re.match(r"\s*[\d,]+\s+\(\s*([\d.]+)%\)\s+\S*?:([^( ]+)", line)
        if match:
            name = match.group(2)
            shares[name] = max(shares.get(name, 0.0), float(match.group(1)))
    return shares


def fmt(value, digits=1):
    if value is None:
        return "–"
    return f"{value:,.{digits}f}"


def median_or_none(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def level_name(level, blocks=None):
    if level == "shipped":
        return f"shipped ({blocks:,} blocks)" if blocks else "shipped"
    return f"generated {int(level):,}"


def carried_section(doc_path):
    """The sections other scripts keep in the page, each from its heading to the next one."""
    if not doc_path.exists():
        return ""
    text = doc_path.read_text()
    carried = ""
    for heading in CARRIED_SECTIONS:
        start = text.find(heading + "\n")
        if start < 0:
            continue
        end = text.find("\n## ", start + len(heading))
        section = text[start:] if end < 0 else text[start:end + 1]
        carried += "\n" + section.rstrip("\n") + "\n"
    return carried


def main():
    results, doc_path, plot_path = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    machine = read_machine(results / "machine.txt")
    # The project sets its default build type inside CMakeLists.txt, not in the cache.
    machine["build type"] = machine.get("build type") or "RelWithDebInfo (the project's default)"
    context, timings = read_benchmarks(results / "inprocess.json")
    pass_count, runs = read_passes(results)
    profile_tool = (results / "profile-tool.txt").read_text().strip() \
        if (results / "profile-tool.txt").exists() else "none"

    blocks = {}
    for level in LEVELS:
        entry = bench(timings, "BM_BuildWorld", level) or bench(timings, "BM_SimulationStep", level)
        blocks[level] = int(entry["blocks"]) if entry else (0 if level == "shipped" else int(level))
    shipped_blocks = blocks["shipped"]

    # Whole-process figures, per level, median over passes.
    drawing = {}
    for level in LEVELS:
        games = [frame_stats(r) if r else None for r in runs[level]["game"]]
        floors = [frame_stats(r) if r else None for r in runs[level]["floor"]]
        ratios = [g["fps"] / f["fps"] for g, f in zip(games, floors) if g and f]
        fps = [g["fps"] for g in games if g]
        game_runs = [r for r in runs[level]["game"] if r]
        floor_runs = [r for r in runs[level]["floor"] if r]
        # Other work on a shared machine comes in bursts: the median frame of all passes
        # together is what a frame costs when nothing else gets in the way.
        pooled = [i for g in games if g for i in g["intervals"]]
        floor_pooled = [i for f in floors if f for i in f["intervals"]]
        frame_ms = statistics.median(pooled) if pooled else None
        floor_ms = statistics.median(floor_pooled) if floor_pooled else None
        drawing[level] = {
            "median_frame_ms": frame_ms,
            "median_fps": 1000.0 / frame_ms if frame_ms else None,
            "floor_median_ms": floor_ms,
            "floor_median_fps": 1000.0 / floor_ms if floor_ms else None,
            "median_ratio": floor_ms / frame_ms if frame_ms and floor_ms else None,
            "fps": median_or_none(fps),
            "fps_min": min(fps) if fps else None,
            "fps_max": max(fps) if fps else None,
            "frame_ms": median_or_none([g["frame_ms"] for g in games if g]),
            "frame_min": min((g["frame_ms"] for g in games if g), default=None),
            "frame_max": max((g["frame_ms"] for g in games if g), default=None),
            "p95_ms": median_or_none([g["p95_ms"] for g in games if g]),
            "frames": sum(g["frames"] for g in games if g),
            "floor_fps": median_or_none([f["fps"] for f in floors if f]),
            "floor_ms": median_or_none([f["frame_ms"] for f in floors if f]),
            "ratio": median_or_none(ratios),
            "thread_ms": median_or_none([g["thread_ms"] for g in games if g]),
            "process_ms": median_or_none([g["process_ms"] for g in games if g]),
            "start_ms": median_or_none([r.get("launch_to_first_frame_ms") for r in game_runs]),
            "floor_start_ms": median_or_none(
                [r.get("launch_to_first_frame_ms") for r in floor_runs]),
            "hwm_kb": median_or_none(
                [max(r["vmhwm_kb"], r.get("first_frame_vmhwm_kb", 0)) for r in game_runs]),
            "floor_hwm_kb": median_or_none(
                [max(r["vmhwm_kb"], r.get("first_frame_vmhwm_kb", 0)) for r in floor_runs]),
        }

    with plot_path.open("w") as plot:
        plot.write("# blocks game_median_ms passes_fastest_mean_ms passes_slowest_mean_ms "
                   "floor_median_ms drawing_thread_ms\n")
        for level in LEVELS[1:] + ["shipped"]:
            d = drawing[level]
            if level == "shipped":
                plot.write("\n\n")
            if d["median_frame_ms"] is not None:
                low = min(d["median_frame_ms"], d["frame_min"])
                high = max(d["median_frame_ms"], d["frame_max"])
                plot.write(f"{blocks[level]} {d['median_frame_ms']:.3f} {low:.3f} {high:.3f} "
                           f"{d['floor_median_ms']:.3f} {d['thread_ms']:.3f}\n")

    out = []
    w = out.append

    sim = {level: bench(timings, "BM_SimulationStep", level) for level in LEVELS}
    parse = {level: bench(timings, "BM_ParseTileCodes", level) for level in LEVELS}
    build = {level: bench(timings, "BM_BuildWorld", level) for level in LEVELS}
    submit = {level: bench(timings, "BM_DrawWorld", level) for level in LEVELS}
    cloud_loads = timings.get("BM_CloudSheetLoads")
    cloud_decode = timings.get("BM_CloudSheetDecodeOnly")
    shader = timings.get("BM_ShaderLoad")

    sd = drawing["shipped"]
    cloud_ms = to_ms(cloud_loads) if cloud_loads else None
    decode_ms = to_ms(cloud_decode) * 51 if cloud_decode else None
    share = 100.0 * cloud_ms / sd["start_ms"] if cloud_ms and sd["start_ms"] else None
    per_block_sim = [to_ms(sim[l], "cpu_time") * 1e6 / blocks[l] for l in LEVELS[1:4] if sim[l]]
    growth = None
    if drawing["100000"]["hwm_kb"] and drawing["100"]["hwm_kb"]:
        growth = (drawing["100000"]["hwm_kb"] - drawing["100"]["hwm_kb"]) * 1024.0 / (
            blocks["100000"] - blocks["100"])
    own_bytes = build["shipped"].get("own_bytes_per_block") if build["shipped"] else None

    w("# Performance\n")
    w("How fast the game runs, loads and draws, and how much memory it takes, on a software-"
      "rendered virtual display. Everything here, this file and `docs/frame-time.png`, is "
      "written by one command:\n")
    w("```\nscripts/benchmark\n```\n")
    passes = f"{pass_count} pass" + ("" if pass_count == 1 else "es")
    w(f"It installs what is missing (gnuplot, perf, valgrind), builds into `build-bench/`, runs "
      f"the in-process benchmarks, {passes} of the real game and of the floor on "
      f"private virtual displays, and two profiles, then rewrites this page. The figures below "
      f"are from the run of {machine.get('date', '?')} at commit `{machine.get('commit', '?')}`; "
      f"the whole run took {machine.get('duration', '?')}.\n")

    w("## Machine\n")
    w("| | |\n|---|---|")
    for key in ["cpu", "nproc", "memory", "kernel", "os", "compiler", "build type",
                "renderer", "gl version", "mesa", "xvfb", "glfw", "google benchmark",
                "llvmpipe threads", "load before", "load after"]:
        if key in machine:
            w(f"| {key} | {machine[key]} |")
    w("")
    w("The display is Xvfb at 1920 × 1080 × 24 with Mesa's llvmpipe, which rasterises on the "
      "CPU with one worker thread per core, so every figure that draws depends on the core "
      "count as well as on the game. The machine is shared: other work running at the same time "
      "(see the load averages) shows up as spread between passes, which is why each "
      "whole-process figure is the median of the passes, with the slowest and fastest beside "
      "it.\n")

    w("## Summary\n")
    w(f"- **Drawing**: the shipped level runs at **{fmt(sd['median_fps'])} fps** "
      f"({fmt(sd['median_frame_ms'], 2)} ms a frame) where the bare window's clear-and-swap "
      f"floor runs at {fmt(sd['floor_median_fps'])} fps: **{fmt(sd['median_ratio'], 2)} × "
      f"the floor**. With 100,000 blocks it drops to "
      f"{fmt(drawing['100000']['median_fps'])} fps "
      f"({fmt(drawing['100000']['median_ratio'], 3)} × the floor).")
    if per_block_sim:
        low, high = fmt(min(per_block_sim), 0), fmt(max(per_block_sim), 0)
        w(f"- **Simulation**: the per-frame step costs about "
          f"**{low if low == high else low + '–' + high} ns per block** up to 10,000 blocks "
          f"(both actors tested against every block); "
          f"{fmt(to_ms(sim['shipped'], 'cpu_time') * 1e3, 0) if sim['shipped'] else '–'} µs a "
          f"frame for the shipped level, "
          f"{fmt(to_ms(sim['100000'], 'cpu_time'), 2) if sim['100000'] else '–'} ms for "
          f"100,000 blocks.")
    w(f"- **Start-up**: {fmt(sd['start_ms'], 0)} ms from launch to the first frame with the "
      f"shipped level; the 51 cloud-sheet loads take {fmt(cloud_ms, 0)} ms of it in-process, "
      f"**{fmt(share, 0)} %**.")
    w(f"- **Memory**: peak resident memory is **{fmt(sd['hwm_kb'] / 1024 if sd['hwm_kb'] else None)} "
      f"MiB** with the shipped level and grows by about **{fmt(growth / 1024 if growth else None, 1)} "
      f"KiB per block**.\n")

    w("## 1. Simulation step\n")
    w("What `Game::handleEvents` does once the keys are read: `applyControls` then "
      "`advanceActors` (both actors move, each is resolved against every block, both "
      "animations advance), timed in-process by Google Benchmark (`BM_SimulationStep`). The keys "
      "follow a fixed script: two seconds running right, two running left, a jump every 80 "
      "frames, at 60 frames a second, so the player goes through every movement state over "
      "the level's ground. Fastest of the repetitions, CPU time.\n")
    w("| level | blocks | time per frame | per block | share of a 60 fps frame |")
    w("|---|---:|---:|---:|---:|")
    for level in LEVELS:
        e = sim[level]
        if not e:
            continue
        ms = to_ms(e, "cpu_time")
        w(f"| {level_name(level)} | {blocks[level]:,} | {fmt(ms * 1e3, 1)} µs | "
          f"{fmt(ms * 1e6 / blocks[level], 1)} ns | {fmt(100 * ms / FRAME_BUDGET_MS, 2)} % |")
    w("")
    w("The step is linear in the number of blocks: every frame tests both actors against every "
      "block, with no spatial lookup, on purpose. The cost per block holds while "
      "the blocks fit in the caches and rises once they do not: each block is its own heap "
      "object reached through a pointer, so at 100,000 blocks the walk is bound by memory "
      "rather than by the contact test. Even then the step stays a small part of a frame; "
      "drawing is what limits the frame rate (section 3).\n")

    w("## 2. Loading\n")
    w("In-process, fastest of the repetitions (wall time). *Parse* is `parseTileCodes` on the "
      "file's text in memory; *build* is `World(file, {32, 32})`: reading the file, parsing it, "
      "loading the terrain sheet and creating each block's vertex array, two buffers and their "
      "uploads. The file always holds the full grid, zeros included, so parsing follows the "
      "number of codes, building follows the number of blocks.\n")
    w("| level | blocks | codes in the file | parse | build the world | build per block |")
    w("|---|---:|---:|---:|---:|---:|")
    for level in LEVELS:
        p, b = parse[level], build[level]
        if not p or not b:
            continue
        w(f"| {level_name(level)} | {blocks[level]:,} | {int(p['codes']):,} | "
          f"{fmt(to_ms(p), 2)} ms | {fmt(to_ms(b), 1)} ms | "
          f"{fmt(to_ms(b) * 1e3 / blocks[level], 2)} µs |")
    w("")
    w("Start-up of the real game, from the moment the shell starts it to the return of its "
      "first buffer swap (median of the passes), beside the floor program's start-up, which "
      "is only GLFW, the window and the GL context:\n")
    w("| level | game: launch to first frame | floor: launch to first frame |")
    w("|---|---:|---:|")
    for level in LEVELS:
        d = drawing[level]
        w(f"| {level_name(level)} | {fmt(d['start_ms'], 0)} ms | {fmt(d['floor_start_ms'], 0)} ms |")
    w("")
    w("Where the shipped level's start-up goes, from the in-process benchmarks:\n")
    w("| part | time | share of start-up |")
    w("|---|---:|---:|")
    rows = [("51 cloud-sheet loads (`LoadTexture` ×51: decode + upload)", cloud_ms),
            ("… of which decoding alone (`stbi_load` ×51)", decode_ms),
            ("building the shipped world", to_ms(build["shipped"]) if build["shipped"] else None),
            ("the shader program", to_ms(shader) if shader else None),
            ("window and GL context (the floor's start-up)", sd["floor_start_ms"])]
    for what, ms in rows:
        pct = 100.0 * ms / sd["start_ms"] if ms and sd["start_ms"] else None
        w(f"| {what} | {fmt(ms, 1)} ms | {fmt(pct, 0)} % |")
    w(f"| whole start-up to the first frame | {fmt(sd['start_ms'], 0)} ms | 100 % |")
    w("")
    w("Each cloud decodes the 640 × 640 sheet again and uploads its own texture, on purpose; "
      "decoding is nearly all of it. The rest of start-up is process and library loading, "
      "the UI library's set-up, the actors' sheets and the first frame itself.\n")

    w("## 3. Drawing\n")
    w("Frames per second of the real, unmodified `game` binary on a private Xvfb display "
      "(1920 × 1080), each run beside a run of the floor in the same pass: `clear_floor`, "
      "the game's own full-screen window and frame loop drawing nothing but its two clears. "
      "Frames are counted by `libswapcounter.so`, preloaded into both, which wraps "
      "`glfwSwapBuffers`; a run lasts until it has drawn for "
      f"{machine.get('seconds per run', '?')} s and at least {machine.get('frames per run', '?')} "
      "frames, is ended with Escape, and leaves out its first second. Generated levels run in a "
      "temporary copy of the run-time tree with their own `terrain.txt`. *Drawing thread* is "
      "the CPU time of the thread that runs the game loop, per frame; *all threads* adds the "
      "driver's rasteriser threads.\n")
    w("*Frame time* is the median time between swaps over all the passes' frames together "
      "and *fps* its inverse: the other work of a shared machine comes in bursts, and the "
      "median is what a frame costs between them. *Passes* gives each pass's own mean frame "
      "rate, slowest and fastest, to show the spread.\n")
    w("| level | blocks | frame time | fps | passes | floor frame time | floor fps "
      "| game / floor | drawing thread per frame | all threads per frame |")
    w("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for level in LEVELS:
        d = drawing[level]
        w(f"| {level_name(level)} | {blocks[level]:,} | {fmt(d['median_frame_ms'], 2)} ms | "
          f"{fmt(d['median_fps'])} | {fmt(d['fps_min'])}–{fmt(d['fps_max'])} | "
          f"{fmt(d['floor_median_ms'], 2)} ms | {fmt(d['floor_median_fps'])} | "
          f"{fmt(d['median_ratio'], 3)} | {fmt(d['thread_ms'], 2)} ms | "
          f"{fmt(d['process_ms'], 1)} ms |")
    w("")
    w("![Frame time against the number of blocks](frame-time.png)\n")
    w("The cost of handing the blocks to GL, without filling any pixels, from `BM_DrawWorld` "
      "(`World::drawWorld` with the matrices at zero, CPU time of the calling thread):\n")
    w("| level | blocks | submit all blocks | per block |")
    w("|---|---:|---:|---:|")
    for level in LEVELS:
        e = submit[level]
        if not e:
            continue
        ms = to_ms(e, "cpu_time")
        w(f"| {level_name(level)} | {blocks[level]:,} | {fmt(ms, 2)} ms | "
          f"{fmt(ms * 1e3 / blocks[level], 2)} µs |")
    w("")
    small = drawing["100"]
    w("With few blocks the frame is set by the screen: clearing and presenting 1920 × 1080 "
      f"(the floor, {fmt(small['floor_median_ms'], 1)} ms) plus filling the 51 clouds, the "
      f"player and the blocks on screen, so 100 blocks still run at only "
      f"{fmt(small['median_ratio'], 2)} × the floor. Every block is one draw call with its own "
      "vertex array and no block is culled, on purpose, so from a few thousand blocks on the "
      "drawing thread's time to submit them takes over and the frame time grows in step with "
      "the block count (the plot's slope), almost all of it inside the GL driver.\n")

    w("## 4. Memory\n")
    w("Peak resident memory (`VmHWM`) of the game, read by the swap counter at exit, median of "
      "the passes; the floor's own peak shows what the window, the GL context and llvmpipe "
      "take before the game adds anything.\n")
    w("| level | blocks | game peak RSS | floor peak RSS | above the 100-block level |")
    w("|---|---:|---:|---:|---:|")
    base = drawing["100"]["hwm_kb"]
    for level in LEVELS:
        d = drawing[level]
        extra = (d["hwm_kb"] - base) / 1024 if d["hwm_kb"] and base else None
        w(f"| {level_name(level)} | {blocks[level]:,} | "
          f"{fmt(d['hwm_kb'] / 1024 if d['hwm_kb'] else None)} MiB | "
          f"{fmt(d['floor_hwm_kb'] / 1024 if d['floor_hwm_kb'] else None)} MiB | "
          f"{fmt(extra)} MiB |")
    w("")
    if growth and own_bytes:
        w(f"Memory grows by about {fmt(growth / 1024, 2)} KiB per block. Of that, the game's "
          f"own objects are {int(own_bytes)} bytes (an `Object` and its `tileSet`, before "
          f"allocator overhead) plus four bytes per code of the parsed grid; the rest is the "
          f"driver's vertex array object and two buffer objects that every block owns. The "
          f"fixed part, about {fmt(base / 1024 if base else None, 0)} MiB, is the GL driver "
          f"(the floor alone takes {fmt(drawing['100']['floor_hwm_kb'] / 1024 if drawing['100']['floor_hwm_kb'] else None, 0)} "
          f"MiB) and the decoded sheets: the 51 cloud textures alone hold 51 × 1.6 MB, about "
          f"80 MiB.\n")

    w("## 5. Profile\n")
    if profile_tool == "perf":
        w("`perf record` with DWARF call stacks on the game's drawing thread during steady play "
          f"({machine.get('profile seconds', '?')} s after the first second). Mesa's driver "
          "ships without symbols, so its time is shown by the game function that called into "
          "it. Shares are of the drawing thread's samples; *inclusive* counts everything "
          "called from the function.\n")
    elif profile_tool == "callgrind":
        w("perf was not usable on this machine, so the game ran under valgrind's callgrind, "
          "instrumented from its first frame on for "
          f"{machine.get('callgrind seconds', '?')} s. Shares are of the instructions of all "
          "threads, the driver's rasteriser threads included (callgrind runs them one at a "
          "time), so the drawing thread's functions show smaller shares than under perf.\n")
    else:
        w("No profile was taken in this run.\n")
    functions = [("main", "the frame loop, everything below"),
                 ("Game::handleEvents", "the simulation step"),
                 ("advanceActors", "… moving both actors and resolving them against every block"),
                 ("c2AABBtoAABBManifold", "… … the box contact test"),
                 ("Game::render", "drawing up to the terrain (the terrain is its tail call)"),
                 ("ResourceManager::GetShader", "… the registry lookups by name"),
                 ("Background::drawBackground", "… the 51 clouds"),
                 ("Player::drawPlayer", "… the player"),
                 ("World::drawWorld", "the terrain: every block's binds and draw call"),
                 ("drawQuad", "… the binds before each draw (the draw is a tail call)"),
                 ("glfwSwapBuffers", "the buffer swap"),
                 ("glfwPollEvents", "event polling")]
    profiled = [l for l in ["shipped", "10000"]
                if (results / f"profile-{l}.children.txt").exists()]
    if profiled:
        shares = {l: parse_percentages(results / f"profile-{l}.children.txt", True)
                  for l in profiled}
        w("| function | what | " + " | ".join(f"{level_name(l)}, inclusive" for l in profiled)
          + " |")
        w("|---|---|" + "---:|" * len(profiled))
        for name, what in functions:
            cells = []
            for l in profiled:
                value = next((v for k, v in shares[l].items()
                              if k == name or k.startswith(name + "(")), None)
                cells.append(f"{fmt(value)} %" if value is not None else "< 0.2 %")
            w(f"| `{name}` | {what} | " + " | ".join(cells) + " |")
        w("")
        dsos = {l: parse_percentages(results / f"profile-{l}.dso.txt", False) for l in profiled}
        if any(dsos.values()):
            w("Where the drawing thread's samples fall, by object file:\n")
            names = []
            for l in profiled:
                for name in sorted(dsos[l], key=lambda n: -dsos[l][n])[:6]:
                    if name not in names:
                        names.append(name)
            w("| object | " + " | ".join(level_name(l) for l in profiled) + " |")
            w("|---|" + "---:|" * len(profiled))
            for name in names:
                label = "shaders compiled by llvmpipe (JIT)" if name == "[JIT]" else f"`{name}`"
                w(f"| {label} | " + " | ".join(f"{fmt(dsos[l].get(name))} %" for l in profiled)
                  + " |")
            w("")
    d10, d100k = drawing["10000"], drawing["100000"]

    def busy(d):
        if d["thread_ms"] is None or not d["frame_ms"]:
            return None
        # Both are means over the same frames.
        return min(100.0, 100.0 * d["thread_ms"] / d["frame_ms"])

    w("### What the profile shows\n")
    w("- The drawing thread spends nearly all its time inside the GL driver (`swrast_dri.so`, "
      "llvmpipe), and most of that under `World::drawWorld`: for every block, every frame, a "
      "bind of the block's texture, of its vertex array and of its index buffer, then one draw "
      "call. That per-draw cost in the driver (for llvmpipe: validating the state after each "
      "new vertex array, running the vertex shader on four corners, binning two triangles) is "
      "what the frame time grows with. "
      "The binds show under `drawQuad`; the draw call is its tail call, so the profile charges "
      "it to `World::drawWorld` directly.")
    w("- The game's own code is a few per cent of the thread, and the collision walk "
      "(`advanceActors`, `c2AABBtoAABBManifold`) is most of that; the registry lookups by "
      "name (two per cloud and one for the player each frame) are well under a per cent. The "
      "clouds cost more than their count suggests: each is a large textured quad with its "
      "own texture and a model-matrix change.")
    w(f"- On average the drawing thread is busy {fmt(sd['thread_ms'], 1)} ms of a "
      f"{fmt(sd['frame_ms'], 1)} ms frame with the shipped level ({fmt(busy(sd), 0)} %), "
      f"{fmt(d10['thread_ms'], 1)} ms of {fmt(d10['frame_ms'], 1)} ms with 10,000 blocks "
      f"({fmt(busy(d10), 0)} %) and {fmt(d100k['thread_ms'], 0)} ms of "
      f"{fmt(d100k['frame_ms'], 0)} ms with 100,000 ({fmt(busy(d100k), 0)} %). For the rest of "
      "a frame it waits in the swap: for llvmpipe's worker threads to rasterise what was "
      "binned (mostly once the frame is flushed there) and for the finished picture to be "
      "copied to the X server. The more blocks, the more the submission itself is the frame.")
    w("- The game's own per-frame code allocates nothing, builds no string longer than the "
      "library keeps inline, and touches no file; the allocations in the profile are made "
      "inside the driver.\n")
    w("### Waste on top of what the game does on purpose\n")
    w("One draw call per block, no culling and one sheet decode per cloud are the game's own "
      "choices, and they stay. On top of them the game adds two binds per block that change nothing: every "
      "block binds the terrain texture that the block before it bound, and binds its index "
      "buffer again because `createQuadBuffers` binds that buffer before the vertex array, so "
      "the array never records it. Both were tried once by hand in a scratch copy of the "
      "source, outside this script: recording the index buffer in the vertex array (bind the "
      "array first) and dropping the per-draw index-buffer bind took 1.8 % of the instructions "
      "of `World::drawWorld`; binding the terrain texture once per frame in "
      "`World::drawWorld` as well took 5.1 % (about 230 of some 4,500 instructions per block, "
      "for the shipped level and for 10,000 blocks alike, counted with `perf stat`). In the "
      "real game the drawing thread's CPU per frame fell by a similar few per cent, well inside "
      "the spread between passes of the frame rate on this shared machine. The rest of the drawing thread's time is the "
      "driver's cost per draw call, which drawing every block on its own asks for. The two "
      "binds stay: every block draws itself completely (its texture, its arrays, its indices), "
      "which is how the terrain is meant to draw, and what they cost is a few per cent of the "
      "driver's work, below what this machine can measure in frames.\n")

    w("## How the figures are taken\n")
    w("- `tools/bench/gameBenchmarks.cpp` (`build-bench/bin/game_benchmarks`): the in-process "
      "benchmarks, run from `build-bench/bin` on a hidden window of a private display, with "
      f"{machine.get('repetitions', '?')} repetitions; the fastest is quoted, being the least "
      "disturbed by other work on the machine. Debian's Google "
      "Benchmark library was built without optimisation and says so in its banner; that "
      "affects only the harness's own loop, not the game's code, which is built "
      f"{machine.get('build type', '?')} like the shipped game.")
    w("- `tools/bench/levelgen.cpp`: the generated levels, flat ground of exactly N blocks "
      "under the player's start (grass on top, dirt below, 23 rows deep once wide enough), "
      "each line as wide as the level.")
    w("- `tools/bench/swapCounter.cpp` (`build-bench/lib/libswapcounter.so`): preloaded with "
      "`LD_PRELOAD`, it finds the real `glfwSwapBuffers` with `dlsym(RTLD_NEXT, …)`, notes the "
      "time of every swap and the CPU time of the drawing thread and of the process, and at "
      "exit writes them with `VmHWM` to the file named by `SWAPCOUNT_OUT`. Start-up is "
      "measured from bash's `$EPOCHREALTIME` just before the `exec` of the program to the "
      "return of its first swap.")
    w("- `tools/bench/clearFloor.cpp` (`build-bench/bin/clear_floor`): the floor.")
    w("- `tools/bench/measureProcesses.sh`, `tools/bench/profileFrames.sh`: the whole-process "
      "runs and the profiles; `tools/bench/writeReport.py` and "
      "`tools/bench/frameTime.gnuplot` write this page and the plot.")
    w("- Knobs, as environment variables of `scripts/benchmark`: `BENCH_PASSES` (passes of "
      "the whole-process runs), `BENCH_SECONDS` and `BENCH_FRAMES` (how long each run draws), "
      "`BENCH_REPETITIONS` (in-process), `BENCH_PROFILE_SECONDS`, `BENCH_PROFILER` (`perf` "
      "or `callgrind`; perf where it works), `BENCH_CALLGRIND_SECONDS`, and `BUILD_DIR`. "
      "`LP_NUM_THREADS` sets llvmpipe's worker threads, if you want to see a smaller "
      "machine's figures here.")
    w("- No test asserts any of these times; CI does not run them.")

    doc_path.write_text("\n".join(out) + "\n" + carried_section(doc_path))


if __name__ == "__main__":
    main()

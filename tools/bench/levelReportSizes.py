#!/usr/bin/env python3
"""Times the level report on full square levels and writes its section of docs/performance.md.

    levelReportSizes.py [BUILD_DIR]

Runs the built levelmap (BUILD_DIR defaults to build/) from BUILD_DIR/bin on private virtual
displays under /usr/bin/time -v, on square levels of 250, 500 and 1000 blocks a side, and replaces the section
of docs/performance.md headed SECTION (writeReport.py keeps it when scripts/benchmark rewrites the
rest of the page). The pictures the failing reports leave in
BUILD_DIR/level-report/ are removed again.
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

SECTION = "## The level report on large levels"
SIDES = {"solid": [250, 500, 1000], "mix": [250, 500, 1000]}
GROUND_ROW = 53  # the row the player's start stands on, counted from 0
DIRT, GRASS, STONE = 10, 1, 30


def square_level(side, kind):
    """All dirt; or a typical mix: stone end walls, grass over dirt from the start's ground down,
    and rows of short dirt platforms in the sky above the start."""
    rows = []
    for y in range(side):
        codes = []
        for x in range(side):
            if kind == "solid":
                code = DIRT
            elif x < 2 or x >= side - 2:
                code = STONE
            elif y >= GROUND_ROW:
                code = GRASS if y == GROUND_ROW else DIRT
            elif y in (22, 34) and (x // 7) % 3 == 1:
                code = DIRT
            else:
                code = 0
            codes.append(str(code))
        rows.append(" ".join(codes))
    return "\n".join(rows) + "\n"


def measure(root, build, level):
    run = subprocess.run([str(root / "scripts/xvfb-session"), "/usr/bin/time", "-v", "./levelmap",
                          str(level)], cwd=build / "bin", capture_output=True, text=True)
    lines = run.stdout.splitlines()
    rss_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([\d:.]+)", run.stderr)
    seconds = 0.0
    for part in wall.group(1).split(":"):
        seconds = seconds * 60 + float(part)
    for line in lines:
        if line.startswith("picture: "):
            Path(line[len("picture: "):]).unlink(missing_ok=True)
    blocks = int(re.search(r"(\d+) blocks", lines[0]).group(1)) if lines else 0
    report = [line for line in lines if not line.startswith("picture: ")]
    failing = [["size", "ground", "closed", "search"][i] for i, line in enumerate(report)
               if line.startswith("FAIL")]
    return {"blocks": blocks, "seconds": seconds, "rss_mib": rss_kb / 1024.0,
            "failing": failing, "status": run.returncode,
            "search": report[3] if len(report) > 3 else ""}


def section(results, commit):
    out = [SECTION, ""]
    w = out.append
    w("The level tool's report (`scripts/levelmap LEVEL`) on full square levels, written by "
      f"`tools/bench/levelReportSizes.py` at commit `{commit}`: wall time and peak resident "
      "memory of `levelmap` alone (`/usr/bin/time -v` inside the private display), one run each. "
      "*All dirt* fills every cell, so the player starts inside a block and the search gives "
      "up after its first second; *typical mix* has stone end walls, grass-topped dirt from the "
      "start's ground down and rows of platforms in the sky, so the search plays it through. A "
      "failing report also draws its picture, 8 px per cell.\n")
    w("| level | blocks | failing lines | time | peak memory | per block |")
    w("|---|---:|---|---:|---:|---:|")
    for (side, kind), r in results:
        failing = ", ".join(r["failing"]) or "none"
        w(f"| {kind} {side} × {side} | {r['blocks']:,} | {failing} | {r['seconds']:.1f} s | "
          f"{r['rss_mib']:,.0f} MiB | {r['rss_mib'] * 1024 * 1024 / max(r['blocks'], 1):,.0f} B |")
    w("")
    w("Where the memory goes, read with heaptrack on the all-dirt 1000 × 1000 level: the game's "
      "`World` keeps an `Object` and a `tileSet` per block (228 MB for a million blocks), and a "
      "failing report's picture is an 8000 × 8000 RGBA image (256 MB) that the PNG encoder "
      "filters into a second buffer of the same size while it writes. The search's visited "
      "states stay small at any size: at most 1,500 expansions an end, 8 moves each. The report's "
      "world used to make every block's vertex array and two buffers in the GL driver, as the "
      "game's does; at about 4.4 KiB a block that took 4.35 GiB and 7.3 s on the all-dirt "
      "1000 × 1000 level (1.14 GiB at 500, 347 MiB at 250). It now builds the same world with "
      "the GL calls that make and fill arrays and buffers turned off while the world is built "
      "(`report/blockBuffersOff`), since it never draws it; the report's lines are the same.\n")
    w("The search steps the game's own frame (`advanceActors`, both actors moved and resolved "
      "block by block), but over just the blocks its actors can meet in that frame "
      "(`report/nearbyBlocks`): a block an actor's box never meets changes nothing in the pass, "
      "so the actors end every frame exactly where the pass over every block leaves them, and a "
      "test steps both side by side to hold it so. Before, each frame walked every block, and "
      "the typical mix took 11.1 s at 250 × 250 and 217 s at 500 × 500; at 1000 × 1000 it ran "
      "for many minutes. The search's time now follows the frames it plays, not the blocks.\n")
    w("The import from Tiled (`levelmap --from-tiled`) takes maps of up to a million tiles, the "
      "1000 × 1000 levels above, and refuses larger ones before it unpacks them, naming the limit. "
      "The game itself reads any size but slows with the blocks, as sections 1 and 3 show: every "
      "block is tested and drawn every frame, so 100,000 blocks already run at about 5 fps on "
      "this machine's software GL, and memory grows by about 4.5 KiB a block (some 4.5 GB for a "
      "million). A level meant to be played stays in the tens of thousands of blocks; the shipped "
      "one has 3,276.\n")
    return "\n".join(out)


def main():
    root = Path(__file__).resolve().parents[2]
    build = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else root / "build"
    commit = subprocess.run(["git", "-C", str(root), "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip() or "?"
    results = []
    with tempfile.TemporaryDirectory() as scratch:
        for kind, sides in SIDES.items():
            for side in sides:
                level = Path(scratch) / f"square-{kind}-{side}.txt"
                level.write_text(square_level(side, kind))
                result = measure(root, build, level)
                name = "all dirt" if kind == "solid" else "typical mix"
                print(f"{name} {side}: {result['seconds']:.1f} s, {result['rss_mib']:.0f} MiB, "
                      f"failing {result['failing'] or 'none'}", flush=True)
                results.append(((side, name), result))
    doc = root / "docs/performance.md"
    text = doc.read_text()
    start = text.find(SECTION + "\n")
    new = section(results, commit)
    if start < 0:
        text = text.rstrip("\n") + "\n\n" + new
    else:
        end = text.find("\n## ", start + len(SECTION))
        text = text[:start] + new + ("" if end < 0 else text[end:])
    doc.write_text(text.rstrip("\n") + "\n")
    print(f"Wrote {doc}")


if __name__ == "__main__":
    main()

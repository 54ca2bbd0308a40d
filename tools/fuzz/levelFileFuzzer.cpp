// libFuzzer entry for the other files the level tool reads from outside: any bytes as a level
// file (read by every command that takes a LEVEL) must give the level or one line, and a level it
// gives must auto-tile to a grid of its own shape and go to a map or give one line; the same bytes
// as a tileset file (read by --to-tiled and --tiled-rules) must give an answer of one line.
#include "fuzzFolder.h"
#include "level/autoTile.h"
#include "level/levelFile.h"
#include "tiled/tiledFile.h"
#include "tiled/tiledLevel.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "level_fuzzer: %s\n", what.c_str());
    std::abort();
}

void checkOneLine(const std::string& line, const char* what) {
    for (const char c : line) {
        if (c == '\n') {
            fault(std::string(what) + " on more than one line: " + line);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = FuzzFolder::of("levelFileFuzzer") / "input";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const LevelFile level = readLevelFile(file.string());
    if (!level.error.empty()) {
        checkOneLine(level.error, "a level file's refusal");
    } else {
        const TileGrid tiled = autoTile(level.grid);
        if (tiled.size() != level.grid.size()) {
            fault("the auto-tiler changed the number of rows");
        }
        for (size_t row = 0; row < tiled.size(); ++row) {
            if (tiled[row].size() != level.grid[row].size()) {
                fault("the auto-tiler changed a row's length");
            }
        }
        const LevelAsMap map = mapOfLevel(level.grid, "terrain.tsx");
        checkOneLine(map.error, "the export's refusal");
    }
    checkOneLine(whyNotTheTerrainTileset(file.string()), "a tileset's refusal");
    return 0;
}

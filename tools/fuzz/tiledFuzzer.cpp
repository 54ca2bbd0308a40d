// libFuzzer entry for the Tiled import: any map file, in either format, must give either the level
// or one line that names the map, with nothing written; and a level it gives must be a rectangle
// of codes 0 to 99 that the export writes, in both formats, and the import reads back as itself.
#include "files/outputFile.h"
#include "fuzzFolder.h"
#include "level/levelWriter.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledLevel.h"
#include "tiled/tmjFormat.h"
#include "tiled/tmxFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const char* const kept = "kept\n"; // the level file's bytes while nothing is imported

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "tiled_fuzzer: %s\n", what.c_str());
    std::abort();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string contentsOf(const fs::path& path) {
    std::ostringstream contents;
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

size_t entriesIn(const fs::path& folder) {
    size_t entries = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) {
        ++entries;
    }
    return entries;
}

// The fuzzer's own folder, holding the terrain tileset as the seeds name it.
const fs::path& workFolder() {
    static const fs::path& folder = []() -> const fs::path& {
        const fs::path& made = FuzzFolder::of("tiledFuzzer");
        fs::copy_file(TERRAIN_TILESET, made / "terrain.tsx");
        return made;
    }();
    return folder;
}

void checkRefusal(const LevelFile& read, const fs::path& map, const fs::path& level) {
    if (!read.grid.empty()) {
        fault("a refusal with a level: " + read.error);
    }
    if (read.error.rfind(map.string() + ": ", 0) != 0) {
        fault("a refusal that does not start with the map's path: " + read.error);
    }
    for (const char c : read.error) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            fault("a refusal on more than one line: " + read.error);
        }
    }
    if (contentsOf(level) != kept) {
        fault("a refusal that touched the level");
    }
}

void checkLevel(const TileGrid& grid) {
    if (grid.empty() || grid.front().empty()) {
        fault("an empty level");
    }
    for (const auto& row : grid) {
        if (row.size() != grid.front().size()) {
            fault("a level that is not a rectangle");
        }
        for (const unsigned int code : row) {
            if (code >= static_cast<unsigned int>(TerrainSheet::tileCount)) {
                fault("a code past the terrain sheet: " + std::to_string(code));
            }
        }
    }
}

// The level exported in each format and imported again is the same level.
void checkRoundTrip(const TileGrid& grid, const fs::path& folder) {
    const LevelAsMap asMap = mapOfLevel(grid, "terrain.tsx");
    if (!asMap.error.empty()) {
        fault("an imported level the export refuses: " + asMap.error);
    }
    for (const bool xml : {true, false}) {
        const fs::path back = folder / (xml ? "back.tmx" : "back.tmj");
        writeFile(back, xml ? tmxText(asMap.map) : tmjText(asMap.map));
        const LevelFile again = levelOfMap(back.string(), nullptr);
        if (!again.error.empty() || again.grid != grid) {
            fault("the export read back is another level: " + again.error);
        }
        fs::remove(back);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = workFolder();
    const fs::path map = folder / "map", level = folder / "level.txt";
    writeFile(map, std::string(reinterpret_cast<const char*>(data), size));
    writeFile(level, kept);
    const size_t entries = entriesIn(folder);
    const LevelFile read = levelOfMap(map.string(), nullptr);
    if (!read.error.empty()) {
        checkRefusal(read, map, level);
    } else {
        checkLevel(read.grid);
        // As the command does: the level goes in through the writer.
        const std::string failure = replaceFile(level.string(), formatLevel(read.grid));
        if (!failure.empty()) {
            fault("the level could not be written: " + failure);
        }
        checkRoundTrip(read.grid, folder);
    }
    if (entriesIn(folder) != entries) {
        fault("something was left beside the level");
    }
    return 0;
}

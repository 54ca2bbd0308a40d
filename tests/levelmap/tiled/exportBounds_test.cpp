// The export and the import share one set of limits: every map the export writes imports, and a
// level past what the import takes is refused before any map is written.
#include "level/levelWriter.h"
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"

#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Resolved against the directory the test program starts in, so it has to be started from the
// expected one. The path is absolute because the maps that refer to it are written to a temporary
// folder.
const std::string tilesetPath = fs::absolute("../terrainFile/terrain.tsx").string();

// A level of every code the sheet has, in the shipped layout.
std::string levelOf(long long width, long long height) {
    TileGrid grid(static_cast<size_t>(height), std::vector<unsigned int>(width));
    for (long long y = 0; y < height; ++y) {
        for (long long x = 0; x < width; ++x) {
            // The code changes by 7 from one column to the next and by 13 from one row to the
            // next, so exchanged rows and columns would alter the text. The remainder keeps each
            // code within the sheet.
            grid[y][x] = static_cast<unsigned int>((x * 7 + y * 13) % TerrainSheet::tileCount);
        }
    }
    return formatLevel(grid);
}

class ExportBounds : public ::testing::Test {
protected:
    // With an empty path the files below would be written to the current directory, so the test
    // stops here.
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    CommandRun exported(const fs::path& level, const fs::path& map) {
        return levelmapWithoutDisplay("--to-tiled " + quoted(level) + " " + quoted(map) + " " +
                                      shellQuoted(tilesetPath));
    }

    TempDirectory dir{"exportBounds"};
};
} // namespace

TEST_F(ExportBounds, TheLargestLevelsComeBackByteForByteInEitherFormat) {
    const long long most = ImportLimits::mostTiles;
    const fs::path level = dir.path() / "level.txt";
    // The limit is on the number of tiles, not on a side: one level has many rows, the other puts
    // all its tiles in a single row.
    for (const auto& [width, height] : {std::pair<long long, long long>{1000, most / 1000},
                                        std::pair<long long, long long>{most, 1}}) {
        const std::string text = levelOf(width, height);
        writeText(level, text);
        for (const char* name : {"map.tmx", "map.tmj"}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " " + name);
            const fs::path map = dir.path() / name;
            const CommandRun run = exported(level, map);
            ASSERT_EQ(run.status, 0) << printed(run);
            const LevelFile back = levelOfMap(map.string(), nullptr);
            ASSERT_EQ(back.error, "");
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both of these very long
            // texts on a failure.
            EXPECT_TRUE(formatLevel(back.grid) == text) << "the level came back changed";
            fs::remove(map);
        }
    }
}

TEST_F(ExportBounds, ALevelTheImportWouldRefuseIsNotExported) {
    const fs::path level = dir.path() / "level.txt", map = dir.path() / "map.tmx";
    // The division drops the remainder, so one row more is the smallest level 2000 tiles wide that
    // exceeds the limit. The message below spells out 501 rows and has to change along with
    // mostTiles.
    writeText(level, levelOf(2000, ImportLimits::mostTiles / 2000 + 1));
    const CommandRun run = exported(level, map);
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.lines.size(), 1u) << printed(run);
    EXPECT_NE(run.lines[0].find("a level of 2000 x 501 tiles, more than the " +
                                std::to_string(ImportLimits::mostTiles) +
                                " tiles a level may hold"),
              std::string::npos)
        << run.lines[0];
    EXPECT_FALSE(fs::exists(map));
}

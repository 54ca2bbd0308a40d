// Auto-tiling: small levels painted with one plain code come out with the grass, edges, corners and
// platform ends the tile rules give; variants a designer chose stay; the shipped level comes out
// as it is; and the tool's --autotile rewrites a file, or refuses one that holds no level.
#include "level/autoTile.h"
#include "level/levelFile.h"
#include "level/levelWriter.h"

#include "support/commandRun.h"
#include "support/testFiles.h"
#include "support/tileGrids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A fixture drawn as rows of "painted | auto-tiled" codes, "." for empty space. A row may be
// shorter than the first, as in a level file.
struct Fixture {
    const char* name;
    std::vector<const char*> rows;
};

TileGrid painted(const Fixture& fixture) {
    TileGrid grid;
    for (const std::string row : fixture.rows) {
        grid.push_back(codesIn(row.substr(0, row.find('|'))));
    }
    return grid;
}

TileGrid autoTiled(const Fixture& fixture) {
    TileGrid grid;
    for (const std::string row : fixture.rows) {
        grid.push_back(codesIn(row.substr(row.find('|') + 1)));
    }
    return grid;
}

TileGrid repainted(TileGrid grid, unsigned int from, unsigned int to) {
    for (std::vector<unsigned int>& row : grid) {
        for (unsigned int& code : row) {
            code = code == from ? to : code;
        }
    }
    return grid;
}

// Every dirt look but the variants: tops, sides, undersides, all four outer corners, pillars,
// ledges, a lone block, and the inner corners alone and together. The level's edges are open.
const Fixture dirtHills = {
    "dirt hills",
    {
        // clang-format off
    " .  .  .  .  10 .  .  .  .  .  .  .  |  .  .  .  .  17 .  .  .  .  .  .  . ",
    " .  .  .  10 10 10 .  .  .  .  .  .  |  .  .  .  13 5  15 .  .  .  .  .  . ",
    " .  10 10 10 10 10 10 .  .  10 10 10 |  .  13 11 3  10 4  15 .  .  13 11 15",
    " .  10 10 10 10 10 10 10 10 10 10 10 |  .  12 10 9  18 8  4  11 11 3  10 14",
    " .  10 10 10 .  10 10 10 10 10 10 10 |  .  20 18 14 .  20 18 18 8  9  18 14",
    " .  .  .  10 .  .  .  .  10 10 .  10 |  .  .  .  24 .  .  .  .  20 22 .  16",
    " 10 .  .  .  .  10 10 10 .  .  .  10 |  25 .  .  .  .  21 19 23 .  .  .  24",
        // clang-format on
    }};

// Stone counts dirt as closed and dirt counts stone as closed, except that grass grows under
// stone; no inner corner forms against stone; platforms close nothing.
const Fixture stoneOnDirt = {"stone on dirt",
                             {
                                 // clang-format off
    " 30 .  .  .  .  .  .  .  |  37 .  .  .  .  .  .  . ",
    " 30 .  30 10 10 .  .  .  |  36 .  33 11 15 .  .  . ",
    " 30 10 10 10 10 10 .  30 |  32 11 11 3  4  15 .  37",
    " 30 10 10 10 10 10 10 10 |  32 10 10 10 9  18 19 23",
    " 30 10 30 10 10 52 .  .  |  32 10 30 10 14 50 .  . ",
    " 30 10 10 10 10 .  .  .  |  40 18 19 18 22 .  .  . ",
                                 // clang-format on
                             }};

const std::vector<Fixture> fixtures = {
    dirtHills,
    stoneOnDirt,
    {"both lower inner corners open",
     {
         // The sheet has no tile for the two together: the left one shows.
         // clang-format off
    " 10 10 10 10 10 |  13 11 11 11 15",
    " 10 10 10 10 10 |  12 18 8  18 14",
    " 10 .  10 .  10 |  16 .  16 .  16",
    " 10 10 10 10 10 |  20 19 18 19 22",
         // clang-format on
     }},
    {"platforms",
     {
         // Runs of one kind, whatever piece each block was painted with; wood and slab side by
         // side stay two runs, and a platform beside dirt or stone is open air to it.
         // clang-format off
    " 50 50 50 50 .  57 .  52 |  51 52 52 53 .  55 .  50",
    " 53 53 58 58 .  .  .  .  |  51 53 56 58 .  .  .  . ",
    " 30 52 52 10 .  56 .  .  |  45 51 53 25 .  55 .  . ",
         // clang-format on
     }},
    {"variants kept, other codes left alone",
     {
         // A rock or bone stays in plain dirt and flowers or drips in the grass, but not where
         // the rules give another look. Codes outside the families are kept and count as air.
         // clang-format off
    " .  .  .  .  .  .  26  |  .  .  .  .  .  .  26 ",
    " 6  7  1  2  6  7  99  |  13 7  11 11 6  15 99 ",
    " 1  2  6  7  1  10 54  |  12 2  10 10 1  14 54 ",
    " 10 10 10 10 10 10 100 |  20 18 18 18 18 22 100",
         // clang-format on
     }},
    {"short and long rows",
     {
         // The first row sets the width: a short row's missing codes are empty, and codes past
         // the width are neither neighbours nor rewritten.
         // clang-format off
    " 10 10 10 .           |  13 19 23 .         ",
    " 10                   |  16                 ",
    " 10 10 10 10 10 10    |  20 19 19 23 10 10  ",
         // clang-format on
     }},
};

std::string firstDifference(const TileGrid& got, const TileGrid& want) {
    for (size_t row = 0; row < want.size(); ++row) {
        for (size_t column = 0; column < want[row].size(); ++column) {
            if (got[row][column] != want[row][column]) {
                return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                       ": " + std::to_string(want[row][column]) + " becomes " +
                       std::to_string(got[row][column]);
            }
        }
    }
    return "";
}
} // namespace

TEST(AutoTile, EachFixtureComesOutWithTheLooksTheRulesGive) {
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const TileGrid tiled = autoTile(painted(fixture));
        EXPECT_EQ(drawnGrid(tiled), drawnGrid(autoTiled(fixture)));
        EXPECT_EQ(drawnGrid(autoTile(tiled)), drawnGrid(tiled))
            << "a second pass changes the first's";
    }
}

TEST(AutoTile, AnyCodeOfAFamilyPaintsAsItsPlainOne) {
    for (unsigned int dirt : {3u, 9u, 13u, 18u, 25u}) {
        SCOPED_TRACE("dirt painted with " + std::to_string(dirt));
        EXPECT_EQ(drawnGrid(autoTile(repainted(painted(dirtHills), 10, dirt))),
                  drawnGrid(autoTiled(dirtHills)));
    }
    for (unsigned int stone : {31u, 38u, 45u}) {
        SCOPED_TRACE("stone painted with " + std::to_string(stone));
        EXPECT_EQ(drawnGrid(autoTile(repainted(painted(stoneOnDirt), 30, stone))),
                  drawnGrid(autoTiled(stoneOnDirt)));
    }
}

TEST(AutoTile, TheShippedLevelComesOutAsItIs) {
    const LevelFile level = readLevelFile(SOURCE_DIR "/terrainFile/terrain.txt");
    ASSERT_EQ(level.error, "");
    EXPECT_EQ(firstDifference(autoTile(level.grid), level.grid), "");
}

namespace {
// The tool as a designer runs it, with no display: auto-tiling is file work.
CommandRun autoTileCommand(const fs::path& level) {
    return runCommand("env -u DISPLAY " + shellQuoted(LEVELMAP_PATH) + " --autotile " +
                      quoted(level));
}
} // namespace

TEST(AutoTileCommand, RewritesTheLevelAndSaysHowManyBlocksChanged) {
    TempDirectory folder("autoTile");
    ASSERT_FALSE(folder.path().empty());
    const fs::path level = folder.path() / "terrain.txt";
    std::ofstream(level) << formatLevel(painted(dirtHills));

    const CommandRun run = autoTileCommand(level);
    EXPECT_EQ(run.status, 0);
    // Of the hills' 43 blocks, 3 stay plain dirt.
    EXPECT_EQ(run.lines, std::vector<std::string>{level.string() + ": 40 blocks changed"});
    EXPECT_EQ(contentsOf(level), formatLevel(autoTiled(dirtHills)));
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";

    // A level the rules agree with keeps its bytes, odd spacing and all.
    std::ofstream(level) << "21\t 23\n";
    const CommandRun again = autoTileCommand(level);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.lines, std::vector<std::string>{level.string() + ": 0 blocks changed"});
    EXPECT_EQ(contentsOf(level), "21\t 23\n");
}

TEST(AutoTileCommand, AFileThatHoldsNoLevelIsRefusedWithOneLineAndLeftAsItWas) {
    struct Case {
        const char* name;
        const char* content; // null: the path is not created; "/": a folder is
        size_t size;
        const char* because;
    };
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    const Case cases[] = {
        {"missing", nullptr, 0, "no such file"},
        {"folder", "/", 0, "is a directory"},
        {"empty", "", 0, "no tile codes on its first line"},
        {"png", png, sizeof png - 1, "no tile codes on its first line"},
        {"blank first line", "\n10 10\n", 7, "no tile codes on its first line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory folder("autoTile");
        ASSERT_FALSE(folder.path().empty());
        const fs::path level = folder.path() / "terrain.txt";
        const bool isFolder = c.content != nullptr && std::string(c.content) == "/";
        if (isFolder) {
            fs::create_directory(level);
        } else if (c.content != nullptr) {
            std::ofstream(level, std::ios::binary).write(c.content, c.size);
        }
        const std::string before = contentsOf(level);

        const CommandRun run = autoTileCommand(level);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_NE(run.lines[0].find(level.string()), std::string::npos) << run.lines[0];
        EXPECT_NE(run.lines[0].find(c.because), std::string::npos) << run.lines[0];
        EXPECT_EQ(fs::exists(level), c.content != nullptr);
        EXPECT_EQ(fs::is_directory(level), isFolder);
        EXPECT_EQ(contentsOf(level), before);
        EXPECT_EQ(entriesIn(folder.path()), c.content != nullptr ? 1u : 0u)
            << "a temporary file was left behind";
    }
}

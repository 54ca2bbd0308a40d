// Tiled lays the sheet's edges as the designer paints: the real Tiled, with the rules the level
// tool writes beside a map, dresses shapes painted with plain dirt and stone as --autotile does,
// over the whole map (Map > AutoMap) and around one painted or erased cell (as AutoMap While
// Drawing does after each stroke), and never puts a block in a cell left empty.
#include "level/levelFile.h"
#include "level/levelWriter.h"
#include "tiled/tiledLevel.h"

#include "support/commandRun.h"
#include "support/testFiles.h"
#include "support/tileGrids.h"
#include "support/tiledSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The designer's part, played by a script in the real Tiled: it optionally paints (or erases,
// code -1) one cell, then runs AutoMap over the whole map or, after a paint, over that cell
// alone, as AutoMap While Drawing does after each stroke.
std::string designerPaints(const std::string& paint) {
    return "var paint = [" + paint + R"(];
if (paint.length == 3) {
    var edit = map.layers[0].edit();
    edit.setTile(paint[0], paint[1], paint[2] < 0 ? null : map.tilesets[0].tile(paint[2]));
    edit.apply();
    map.autoMap(Qt.rect(paint[0], paint[1], 1, 1));
} else {
    map.autoMap();
})";
}

// A shape drawn as rows of codes, "." for empty space.
struct Shape {
    const char* name;
    std::vector<const char*> rows;
};

TileGrid gridOf(const Shape& shape) {
    TileGrid grid;
    for (const char* row : shape.rows) {
        grid.push_back(codesIn(row));
    }
    return grid;
}

// The cells left empty in one grid that hold a block in the other.
std::string blocksInEmptyCells(const TileGrid& painted, const TileGrid& dressed) {
    std::string found;
    for (size_t row = 0; row < painted.size() && row < dressed.size(); ++row) {
        for (size_t column = 0; column < painted[row].size() && column < dressed[row].size();
             ++column) {
            if (painted[row][column] == 0 && dressed[row][column] != 0) {
                found +=
                    " row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
            }
        }
    }
    return found;
}

class TiledAutoMap : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tiledInstalled()) {
            GTEST_SKIP() << "Tiled is not installed (Debian package tiled): nothing checks that "
                            "Tiled dresses a painted map as the auto-tiler does";
        }
        ASSERT_FALSE(dir.path().empty());
        // The rules go beside the maps, where Tiled looks for a rules.txt of its own accord.
        const CommandRun rules = tool("--tiled-rules " + quoted(dir.path()));
        ASSERT_EQ(rules.status, 0) << printed(rules);
    }

    CommandRun tool(const std::string& args) {
        return runCommand("env -u DISPLAY " + shellQuoted(LEVELMAP_PATH) + " " + args);
    }

    // The shape as a level file, taken to a map by the tool.
    fs::path mapOf(const std::string& name, const TileGrid& grid) {
        const fs::path level = dir.path() / (name + ".txt"), map = dir.path() / (name + ".tmx");
        std::ofstream(level) << formatLevel(grid);
        const CommandRun run = tool("--to-tiled " + quoted(level) + " " + quoted(map));
        EXPECT_EQ(run.status, 0) << printed(run);
        return map;
    }

    // What --autotile makes of the grid.
    TileGrid autoTiled(const std::string& name, const TileGrid& grid) {
        const fs::path level = dir.path() / (name + ".autotile.txt");
        std::ofstream(level) << formatLevel(grid);
        const CommandRun run = tool("--autotile " + quoted(level));
        EXPECT_EQ(run.status, 0) << printed(run);
        return readLevelFile(level.string()).grid;
    }

    // Tiled opens the map, the designer's script does its part, and Tiled saves it.
    TileGrid dressedByTiled(const fs::path& map, const std::string& paint = "") {
        const CommandRun run = editedInTiled(map, designerPaints(paint));
        EXPECT_EQ(run.status, 0) << "Tiled did not save the map\n" << printed(run);
        const LevelFile saved = levelOfMap(map.string());
        EXPECT_EQ(saved.error, "");
        return saved.grid;
    }

    TempDirectory dir{"tiledAutoMap"};
};

const std::vector<Shape> paintedShapes = {
    {"a lone block", {" .  .  . ", " .  10 . ", " .  .  . "}},
    {"a hill with a step",
     {
         // clang-format off
    " .  .  .  .  .  .  .  . ",
    " .  .  .  .  10 10 .  . ",
    " .  .  10 10 10 10 10 . ",
    " 10 10 10 10 10 10 10 10",
    " 10 10 10 10 10 10 10 10",
         // clang-format on
     }},
    {"an overhang",
     {
         // clang-format off
    " 10 10 10 10 10 .  .  . ",
    " 10 10 10 10 10 10 10 . ",
    " 10 10 10 .  .  .  .  . ",
    " 10 10 10 .  .  .  .  . ",
    " 10 10 10 10 10 10 10 10",
         // clang-format on
     }},
    {"a one-block rise",
     {
         // clang-format off
    " .  .  .  10 .  .  . ",
    " 10 10 10 10 10 10 10",
    " 10 10 10 10 10 10 10",
         // clang-format on
     }},
    {"a pit",
     {
         // clang-format off
    " 10 10 .  .  .  10 10",
    " 10 10 .  .  .  10 10",
    " 10 10 10 .  10 10 10",
    " 10 10 10 10 10 10 10",
         // clang-format on
     }},
    {"both lower inner corners open",
     {
         // clang-format off
    " 10 10 10 10 10",
    " 10 10 10 10 10",
    " 10 .  10 .  10",
    " 10 10 10 10 10",
         // clang-format on
     }},
    {"stone walls and a ceiling on dirt",
     {
         // clang-format off
    " 30 30 30 30 30 30 .  . ",
    " 30 .  .  .  .  30 .  . ",
    " 30 .  .  .  .  .  .  30",
    " 10 10 10 30 10 10 10 10",
    " 10 10 10 10 10 10 10 10",
         // clang-format on
     }},
    {"a designer's rock, bone and flowers, and a wooden run",
     {
         // clang-format off
    " .  .  52 52 52 .  .  . ",
    " .  .  .  .  .  .  .  . ",
    " 6  10 7  10 10 6  .  . ",
    " 10 1  10 2  10 10 10 . ",
         // clang-format on
     }},
};
} // namespace

TEST_F(TiledAutoMap, TiledDressesAPaintedMapAsTheAutoTilerDoesAndFillsNoEmptyCell) {
    for (size_t index = 0; index < paintedShapes.size(); ++index) {
        const Shape& shape = paintedShapes[index];
        SCOPED_TRACE(shape.name);
        const std::string name = "shape" + std::to_string(index);
        const TileGrid painted = gridOf(shape);
        const TileGrid dressed = dressedByTiled(mapOf(name, painted));
        EXPECT_EQ(drawnGrid(dressed), drawnGrid(autoTiled(name, painted)));
        EXPECT_EQ(blocksInEmptyCells(painted, dressed), "");
    }
}

TEST_F(TiledAutoMap, APaintedOrErasedCellRedressesItsNeighboursAsTheAutoTilerDoes) {
    const TileGrid hill = gridOf(paintedShapes[1]);
    struct Stroke {
        const char* what;
        int row, column;
        int code; // -1 erases
    };
    const Stroke strokes[] = {
        {"a block on the step", 1, 3, 10},
        {"a stone block on the slope", 1, 6, 30},
        {"a block taken from the top", 1, 5, -1},
        {"a hole dug in the ground", 3, 3, -1},
    };
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.what);
        const std::string name =
            "stroke" + std::to_string(stroke.row) + std::to_string(stroke.column);
        const fs::path map = mapOf(name, hill);
        dressedByTiled(map);
        TileGrid painted = hill;
        painted[static_cast<size_t>(stroke.row)][static_cast<size_t>(stroke.column)] =
            stroke.code < 0 ? 0u : static_cast<unsigned int>(stroke.code);
        const TileGrid dressed =
            dressedByTiled(map, std::to_string(stroke.column) + "," + std::to_string(stroke.row) +
                                    "," + std::to_string(stroke.code));
        EXPECT_EQ(drawnGrid(dressed), drawnGrid(autoTiled(name, painted)));
        EXPECT_EQ(blocksInEmptyCells(painted, dressed), "");
    }
}

TEST(TiledRulesCommand, AMissingFolderOrAnotherTilesetIsRefusedWithOneLineAndNothingWritten) {
    TempDirectory dir("tiledRules");
    ASSERT_FALSE(dir.path().empty());
    const fs::path folder = dir.path() / "rules";
    fs::create_directory(folder);
    const fs::path bigTiles = dir.path() / "big.tsx";
    std::ofstream(bigTiles) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<tileset version=\"1.8\" name=\"terrain\" tilewidth=\"32\" "
                               "tileheight=\"32\" tilecount=\"100\" columns=\"10\">\n"
                               " <image source=\"dirt.png\" width=\"320\" height=\"320\"/>\n"
                               "</tileset>\n";
    struct Case {
        const char* name;
        fs::path folder, tileset;
        fs::path named; // what the line names
    };
    const Case cases[] = {
        {"missing folder", dir.path() / "none", "../terrainFile/terrain.tsx", dir.path() / "none"},
        {"missing tileset", folder, dir.path() / "none.tsx", dir.path() / "none.tsx"},
        {"another tileset", folder, bigTiles, bigTiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run =
            runCommand("env -u DISPLAY " + shellQuoted(LEVELMAP_PATH) + " --tiled-rules " +
                       quoted(c.folder) + " " + quoted(c.tileset));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_NE(run.lines[0].find(c.named.string()), std::string::npos) << run.lines[0];
        EXPECT_EQ(entriesIn(folder), 0u);
        EXPECT_FALSE(fs::exists(dir.path() / "none"));
    }
}

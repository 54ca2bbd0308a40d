// Where a "play from here" marker starts the player: the level moves by whole cells, so the box
// starts centred as near the marker as the cells allow, or one cell over where the nearer place
// would put it into a block; the line says how far from the marker it starts, and the game's own
// step, on the level as staged, leaves the box where the line says, standing clear. Markers in
// front of a step of the shipped level, each a few px from the last, and down through its floor.
#include "actorMotion.h"
#include "enemy.h"
#include "level/levelFile.h"
#include "level/levelShift.h"
#include "player.h"
#include "sceneStart.h"
#include "simulation.h"
#include "world.h"

#include "glContext.h"
#include "stdoutCapture.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {
const fs::path shippedLevel = fs::path(SOURCE_DIR) / "terrainFile/terrain.txt";
constexpr double mapTile = 16;                              // map px a cell
constexpr double columnPitch = 32 * 0.99;                   // world px from a column to the next
constexpr double boxHalfWidth = 46 * mapTile / columnPitch; // map px
constexpr float frameTime = 1.0f / 60.0f;                   // s
constexpr int settleFrames = 60;

// The step: block x 48 ends the rows 57 to 60 (its right face at map x 784, plus the 1 % the
// world's columns overlap), and the floor below it, row 61, runs to x 52, its top at map y 976.
constexpr double stepFace = 48 * mapTile + 32 * mapTile / columnPitch;
constexpr double floorTop = 61 * mapTile;

struct MarkerRow {
    const char* what;
    double x, y; // map px
    // Accepted: how far from the marker the box's centre and feet start, in map px, as the line
    // says it. Refused: the block the line names.
    std::optional<double> across, down;
    std::string says;
};

// How many columns and rows the staged level dropped from the shipped one: the offset at which
// every cell of the staged level is the shipped one's (empty where it lies past it).
std::optional<LevelCell> dropOf(const TileGrid& staged, const TileGrid& shipped) {
    for (int rows = -4; rows <= 20; ++rows) {
        for (int columns = -4; columns <= 40; ++columns) {
            bool same = true;
            for (int row = 0; same && row < int(staged.size()); ++row) {
                for (int column = 0; same && column < int(staged[row].size()); ++column) {
                    const int r = row + rows, c = column + columns;
                    const unsigned was =
                        r < 0 || c < 0 || r >= int(shipped.size()) || c >= int(shipped[r].size())
                            ? 0u
                            : shipped[r][c];
                    same = staged[row][column] == was;
                }
            }
            if (same) {
                return LevelCell{columns, rows};
            }
        }
    }
    return std::nullopt;
}

fs::path exportedWithMarker(const fs::path& folder, double x, double y) {
    const fs::path map = folder / "map.tmx";
    const CommandRun run = levelmap("--to-tiled " + quoted(shippedLevel) + " " + quoted(map) + " " +
                                    quoted(fs::path(SOURCE_DIR) / "terrainFile/terrain.tsx"));
    EXPECT_EQ(run.status, 0) << printed(run);
    std::string text = contentsOf(map);
    char marker[200];
    std::snprintf(marker, sizeof marker,
                  "<objectgroup id=\"90\" name=\"play from here\"><object id=\"91\" x=\"%.17g\" "
                  "y=\"%.17g\"><point/></object></objectgroup>\n",
                  x, y);
    text.insert(text.rfind("</map>"), marker);
    writeText(map, text);
    return map;
}
} // namespace

TEST(MarkerStart, TheBoxStartsWhereTheLineSaysAsNearTheMarkerAsTheCellsAllow) {
    ASSERT_NE(ensureGlContext(), nullptr);
    const TileGrid shipped = readLevelFile(shippedLevel.string()).grid;
    const double clearAt = stepFace + boxHalfWidth; // a box centred here touches the step
    const std::string stepBlock = "overlaps the block at x 48, y 60 (line 61, column 49)";
    const std::vector<MarkerRow> rows = {
        {"centred, the box would be 7 px into the step", 800, 975, {}, {}, stepBlock},
        {"centred, the box would be half a px into the step",
         clearAt - 0.5,
         975,
         {},
         {},
         stepBlock},
        // The nearest place the cells allow puts the box 0.4 px into the step: the place a cell
        // to the right is clear.
        {"centred, the box would clear the step by a hair", clearAt + 0.2, 975, 15.4, -1,
         "centred 15.4 px right of the marker, its feet 1 px above it"},
        {"8 px clear of the step, a cell's edge away", 815, 975, 8, -1,
         "centred 8 px right of the marker, its feet 1 px above it"},
        {"on the next cell's left edge", 816, 975, 7, -1,
         "centred 7 px right of the marker, its feet 1 px above it"},
        {"where the cells centre the box", 823, 975, 0, -1,
         "centred on the marker, its feet 1 px above it"},
        {"the cell's right end", 831, 975, -8, -1,
         "centred 8 px left of the marker, its feet 1 px above it"},
        {"past the place the next cell is nearer", 831.5, 975, 7.5, -1,
         "centred 7.5 px right of the marker, its feet 1 px above it"},
        {"on the floor's top", 823, floorTop, 0, -2,
         "centred on the marker, its feet 2 px above it"},
        {"4 px into the floor", 823, floorTop + 4, 0, -6,
         "centred on the marker, its feet 6 px above it"},
        // Nearer, the feet would stand 6 px into the floor: a row up they are clear.
        {"8 px into the floor", 823, floorTop + 8, 0, -10,
         "centred on the marker, its feet 10 px above it"},
        {"15 px into the floor",
         823,
         floorTop + 15,
         {},
         {},
         "overlaps the block at x 51, y 61 (line 62, column 52)"},
    };
    // A row that fails stops itself, not the rows after it.
    auto check = [&](const MarkerRow& row) {
        TempDirectory dir{"markerStart"};
        const fs::path map = exportedWithMarker(dir.path(), row.x, row.y);
        const fs::path staged = dir.path() / "staged.txt";
        const CommandRun run = levelmap("--stage-from-here " + quoted(map) + " " + quoted(staged));
        ASSERT_EQ(run.lines.size(), 1u) << printed(run);
        EXPECT_NE(run.lines.front().find(row.says), std::string::npos) << run.lines.front();
        if (!row.across) {
            EXPECT_EQ(run.status, 2) << printed(run);
            EXPECT_FALSE(fs::exists(staged));
            return;
        }
        ASSERT_EQ(run.status, 0) << printed(run);
        const TileGrid level = readLevelFile(staged.string()).grid;
        const std::optional<LevelCell> drop = dropOf(level, shipped);
        ASSERT_TRUE(drop) << "the staged level is not the shipped one moved by whole cells";

        // The game as it starts, on the staged level, left alone for a second.
        std::unique_ptr<World> world;
        std::unique_ptr<Player> player;
        std::unique_ptr<Enemy> enemy;
        captureStdout([&] {
            world = std::make_unique<World>(staged.c_str(), SceneStart::blockSize);
            player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
            enemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
        });
        const c2AABB start = insetBody(player->Position, player->Size);
        for (int frame = 0; frame < settleFrames; ++frame) {
            Player* p = player.get();
            Enemy* e = enemy.get();
            applyControls(Controls{}, *p, *e, frameTime);
            advanceActors(p, e, *world, frameTime);
        }
        const c2AABB& body = player->playerBody;
        // Back on the shipped map, in map px: where the box started against the marker.
        const double centre =
            ((start.min.x + start.max.x) / 2 / columnPitch + drop->column) * mapTile;
        const double feet = (start.max.y / 32.0 + drop->row) * mapTile;
        EXPECT_NEAR(centre - row.x, *row.across, 0.06);
        EXPECT_NEAR(feet - row.y, *row.down, 0.05);
        // Nothing pushed it sideways, and it stands on the floor.
        EXPECT_EQ(body.min.x, start.min.x) << "the box started inside a block";
        EXPECT_NE(player->onGround, 0);
        EXPECT_NEAR((body.max.y / 32.0 + drop->row) * mapTile, floorTop, 0.01);
    };
    for (const MarkerRow& row : rows) {
        SCOPED_TRACE(row.what);
        check(row);
    }
}

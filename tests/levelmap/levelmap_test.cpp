// The level tool: its map drawn from the sheet, the committed pictures it makes, each line of its
// report failing on a level built to break it, and the files it refuses to read.
#include "actorMotion.h"
#include "level/levelFile.h"
#include "player.h"
#include "report/blockBuffersOff.h"
#include "report/levelCells.h"
#include "report/levelGeometry.h"
#include "report/levelPictures.h"
#include "report/levelReport.h"
#include "report/stuckReason.h"
#include "sceneStart.h"

#include "glContext.h"
#include "stdoutCapture.h"
#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
const Rgba sky = skyColour();

// The first pixel where two pictures differ, or an empty text when they are the same.
std::string firstDifference(const Picture& got, const Picture& want) {
    std::ostringstream difference;
    if (got.width() != want.width() || got.height() != want.height()) {
        difference << "size " << got.width() << " x " << got.height() << ", want " << want.width()
                   << " x " << want.height();
        return difference.str();
    }
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const Rgba g = got.at(x, y), w = want.at(x, y);
            if (g != w) {
                difference << "pixel (" << x << ", " << y << ") is " << int(g.r) << ", " << int(g.g)
                           << ", " << int(g.b) << ", " << int(g.a) << "; want " << int(w.r) << ", "
                           << int(w.g) << ", " << int(w.b) << ", " << int(w.a);
                return difference.str();
            }
        }
    }
    return "";
}

// A level drawn as rectangles of one code over empty space; later fills cover earlier ones, and
// code 0 digs out.
struct Fill {
    int firstRow, lastRow, firstColumn, lastColumn;
    unsigned int code;
};

// The lines of a level file holding grid with fills painted over it.
std::vector<std::string> paintedLines(TileGrid grid, const std::vector<Fill>& fills) {
    for (const Fill& fill : fills) {
        for (int y = fill.firstRow; y <= fill.lastRow; ++y) {
            for (int x = fill.firstColumn; x <= fill.lastColumn; ++x) {
                grid[y][x] = fill.code;
            }
        }
    }
    std::vector<std::string> lines;
    for (const std::vector<unsigned int>& row : grid) {
        std::string line;
        for (unsigned int code : row) {
            line += (line.empty() ? "" : " ") + std::to_string(code);
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> levelLines(int rows, int columns, const std::vector<Fill>& fills) {
    return paintedLines(TileGrid(rows, std::vector<unsigned int>(columns, 0)), fills);
}

void writeLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) {
        out << line << "\n";
    }
}

// A room around the game's start: the player starts at (900, 1500), its feet 4 px above the
// ground's top at line 54 (row 53); stone walls at both ends rise 33 rows above the ground.
constexpr int roomRows = 65, roomColumns = 70;
const std::vector<Fill> room = {
    {53, 64, 0, 69, 10}, // ground, 12 rows deep
    {20, 52, 0, 1, 30},  // left wall
    {20, 52, 68, 69, 30} // right wall
};
} // namespace

TEST(LevelMap, EachCodeShowsItsSheetCellShrunkOverTheSkyAndMarksAreOutlined) {
    // A sheet of flat cells: code 1 red; code 11 a black and white checker, grey once shrunk;
    // code 58 green with one clear texel in its top-left corner, where the sky shows through.
    const Rgba clear{0, 0, 0, 0}, red{200, 30, 30, 255}, green{20, 160, 40, 255};
    const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255}, grey{128, 128, 128, 255};
    Picture sheet(160, 160, clear);
    sheet.fillRect(16, 0, 16, 16, red);
    for (int y = 16; y < 32; ++y) {
        for (int x = 16; x < 32; ++x) {
            sheet.set(x, y, (x + y) % 2 == 0 ? black : white);
        }
    }
    sheet.fillRect(128, 80, 16, 16, green);
    sheet.set(128, 80, clear);

    const LevelFile level = readLevelFile(SOURCE_DIR "/tests/fixtures/levels/tiny.txt");
    ASSERT_EQ(level.error, "");
    const Rgba mark{255, 214, 0, 255};
    const Picture map = drawLevelMap(level.grid, sheet, {{0.5f, 0.25f, 1.5f, 1.5f, mark}});

    Picture want(24, 16, sky); // 0 11 0 over 1 0 58, 8 px a cell
    want.fillRect(8, 0, 8, 8, grey);
    want.fillRect(0, 8, 8, 8, red);
    want.fillRect(16, 8, 8, 8, green);
    auto mix = [](int skyShare, int greenShare) {
        return static_cast<std::uint8_t>((skyShare + 3 * greenShare + 2) / 4);
    };
    want.set(16, 8, {mix(sky.r, green.r), mix(sky.g, green.g), mix(sky.b, green.b), 255});
    // The mark spans x 4 to 16 and y 2 to 14, its outline 2 px wide.
    want.fillRect(4, 2, 12, 2, mark);
    want.fillRect(4, 12, 12, 2, mark);
    want.fillRect(4, 2, 2, 12, mark);
    want.fillRect(14, 2, 2, 12, mark);
    EXPECT_EQ(firstDifference(map, want), "");
}

// Like the sprite sheets: the README's map of the shipped level and the tile legend of
// terrainFile/TILES.md are what the tool draws now; scripts/levelmap redraws both.
TEST(LevelMap, CommittedMapAndLegendAreWhatTheToolDraws) {
    ASSERT_NE(ensureGlContext(), nullptr);
    const std::string levelPath = SOURCE_DIR "/terrainFile/terrain.txt";
    const LevelFile level = readLevelFile(levelPath);
    ASSERT_EQ(level.error, "");
    std::unique_ptr<World> world;
    captureStdout(
        [&] { world = std::make_unique<World>(levelPath.c_str(), SceneStart::blockSize); });
    const Picture sheet = Picture::load("../art/terrain/dirt.png");
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(firstDifference(drawMapWithStarts(level.grid, *world, sheet),
                              Picture::load(SOURCE_DIR "/docs/level-map.png")),
              "")
        << "run scripts/levelmap";

    TempDirectory out("levelmap");
    ASSERT_FALSE(out.path().empty());
    const CommandRun legend = levelmap("--legend " + quoted(out.path() / "legend.png"));
    EXPECT_EQ(legend.status, 0);
    EXPECT_TRUE(legend.lines.empty());
    EXPECT_EQ(firstDifference(Picture::load((out.path() / "legend.png").string()),
                              Picture::load(SOURCE_DIR "/terrainFile/tile-legend.png")),
              "")
        << "run scripts/levelmap --legend";
}

// The search's limits rest on these: the shipped level's start stands on ground, and no open way
// leads out of the level up to one jump above its highest place to stand.
TEST(LevelReport, TheShippedLevelHasGroundUnderTheStartAndIsClosedWithinReach) {
    ASSERT_NE(ensureGlContext(), nullptr);
    std::unique_ptr<World> world;
    std::unique_ptr<Player> player;
    captureStdout([&] {
        world = std::make_unique<World>("../terrainFile/terrain.txt", SceneStart::blockSize);
        player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
    });
    const std::vector<c2AABB> blocks = blockBoxes(*world);
    const c2AABB start = insetBody(player->Position, player->Size);
    const Ground ground = groundUnder(blocks, start);
    ASSERT_TRUE(ground.found);
    EXPECT_EQ(ground.top, 1696.0f);
    const JumpReach reach = jumpReachOf(*player);
    EXPECT_FLOAT_EQ(reach.jumpHeight, 200.0f);
    const Enclosure enclosure = enclosureOf(blocks, start, ground, reach);
    EXPECT_EQ(enclosure.opening, "");
    EXPECT_LT(enclosure.highestStand, ground.top) << "the platforms above the ground count";
}

// The report's world is the game's, block for block, only without GL objects for the blocks; and
// once it is built, GL makes buffers again.
TEST(LevelReport, TheReportsWorldHasTheGamesBlocksAndNoBlockBuffers) {
    ASSERT_NE(ensureGlContext(), nullptr);
    std::unique_ptr<World> game, report;
    captureStdout([&] {
        game = std::make_unique<World>("../terrainFile/terrain.txt", SceneStart::blockSize);
        const BlockBuffersOff noBlockBuffers;
        report = std::make_unique<World>("../terrainFile/terrain.txt", SceneStart::blockSize);
    });
    ASSERT_EQ(report->objects.size(), game->objects.size());
    for (size_t i = 0; i < game->objects.size(); ++i) {
        const Object& want = *game->objects[i];
        const Object& got = *report->objects[i];
        ASSERT_TRUE(got.position == want.position && got.size == want.size &&
                    got.objectBody.min.x == want.objectBody.min.x &&
                    got.objectBody.min.y == want.objectBody.min.y &&
                    got.objectBody.max.x == want.objectBody.max.x &&
                    got.objectBody.max.y == want.objectBody.max.y &&
                    got.buriedFaces == want.buriedFaces && got.blockType == want.blockType)
            << "block " << i;
        ASSERT_TRUE(got.quadVAO == 0 && got.VBO == 0 && got.EBO == 0) << "block " << i;
    }
    EXPECT_NE(game->objects.front()->quadVAO, 0u);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    EXPECT_NE(buffer, 0u);
    glDeleteBuffers(1, &buffer);
}

TEST(LevelReport, ALevelAboveOrBesideTheStartLetsThePlayerOut) {
    ASSERT_NE(ensureGlContext(), nullptr);
    std::unique_ptr<Player> player;
    captureStdout([&] {
        player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
    });
    const c2AABB start = insetBody(player->Position, player->Size);
    const JumpReach reach = jumpReachOf(*player);
    const c2AABB block{{0.0f, 0.0f}, {32.0f, 32.0f}};
    struct Case {
        const char* name;
        c2v offset; // of the one block, from the top-left corner of the world
        const char* because;
    };
    const Case cases[] = {
        {"above and left of the start", {0.0f, 0.0f}, "past the right end"},
        {"right of the start, level with it", {2000.0f, 1600.0f}, "past the left end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<c2AABB> blocks = {{{block.min.x + c.offset.x, block.min.y + c.offset.y},
                                             {block.max.x + c.offset.x, block.max.y + c.offset.y}}};
        const Enclosure enclosure = enclosureOf(blocks, start, groundUnder(blocks, start), reach);
        EXPECT_NE(enclosure.opening.find(c.because), std::string::npos) << enclosure.opening;
    }
}

TEST(LevelReport, EachLineFailsOnALevelBuiltToBreakIt) {
    struct Case {
        const char* name;
        std::vector<Fill> changes;
        int shortLine;       // a line cut to one code, or -1
        size_t failingLine;  // of the four, or 4 for none
        const char* because; // in the failing line
    };
    const Case cases[] = {
        {"the sound room", {}, -1, 4, ""},
        {"a short line", {}, 30, 0, "y 30 (line 31) has 1 code, not 70"},
        {"no ground under the start", {{53, 64, 28, 33, 0}}, -1, 1, "nothing below"},
        {"an open end", {{20, 49, 68, 69, 0}}, -1, 2, "leave past the right end"},
        {"a pit too deep to climb",
         {{53, 61, 36, 57, 0}},
         -1,
         3,
         "gets within 128 px of the right end"},
    };
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Fill> fills = room;
        fills.insert(fills.end(), c.changes.begin(), c.changes.end());
        std::vector<std::string> lines = levelLines(roomRows, roomColumns, fills);
        if (c.shortLine >= 0) {
            lines[c.shortLine] = "0";
        }
        const fs::path level = dir.path() / "level.txt";
        writeLines(level, lines);

        const CommandRun run = levelmap(quoted(level));
        EXPECT_EQ(run.status, c.failingLine < 4 ? 1 : 0);
        // A failing report names the picture it leaves on a fifth line.
        ASSERT_EQ(run.lines.size(), c.failingLine < 4 ? 5u : 4u);
        if (c.failingLine < 4) {
            EXPECT_FALSE(picturePathIn(run.lines[4]).empty()) << run.lines[4];
            fs::remove(picturePathIn(run.lines[4]));
        }
        for (size_t line = 0; line < 4; ++line) {
            if (line == c.failingLine) {
                EXPECT_EQ(run.lines[line].rfind("FAIL", 0), 0u) << run.lines[line];
                EXPECT_NE(run.lines[line].find(c.because), std::string::npos) << run.lines[line];
            } else if (line < c.failingLine) {
                // What comes after a broken line may break with it: a player with no ground
                // under it falls out, and one over an open end gets out.
                EXPECT_EQ(run.lines[line].rfind("ok", 0), 0u) << run.lines[line];
            }
        }
    }
}

namespace {
// The first cell named after marker in text, as the Tiled extension reads it: Tiled's "x X, y Y"
// and then the level file's line and column, one more each. As row and column; {-1, -1} when
// there is none.
std::pair<int, int> cellNamedAfter(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    std::smatch cell;
    static const std::regex named(R"(x (\d+), y (\d+) \(line (\d+), column (\d+)\))");
    const std::string after = at == std::string::npos ? "" : text.substr(at + marker.size());
    if (!std::regex_search(after, cell, named)) {
        return {-1, -1};
    }
    const int x = std::stoi(cell[1]), y = std::stoi(cell[2]);
    EXPECT_EQ(std::stoi(cell[3]), y + 1) << text;
    EXPECT_EQ(std::stoi(cell[4]), x + 1) << text;
    return {y, x};
}

// The shipped level's grid with fills painted over it, as lines of the file.
std::vector<std::string> shippedLevelWith(const std::vector<Fill>& fills) {
    return paintedLines(readLevelFile(SOURCE_DIR "/terrainFile/terrain.txt").grid, fills);
}
} // namespace

// Each level fails the play-through for one reason, at every frame time. The line says where
// the search got stuck (or broke a limit), within a block or two of the cause, and then, after
// ", where ", why, naming the cause's own cell first in Tiled's x, y: the step, the ceiling or the
// gap's first open cell, which is not where the player stands. The picture it names lies in the
// build's level-report folder, outlines the stuck box there and tints where the search went. The
// room's ground is line 54 (Tiled y 53), the player starts over column 30 (x 29); the last case
// is the shipped level.
TEST(LevelReport, AFailedPlayThroughNamesWhereItGotStuckAndWhyAndDrawsIt) {
    struct Case {
        const char* name;
        std::vector<Fill> changes;
        const char* because;
        int causeRow, causeColumn; // from 0, the cell the reason names first, or -1 for none
        // Within two cells of where the search stops: a place the player stood on, on the way
        // on, as far as it gets (at a pit's rim rather than down in it).
        int stuckRow, stuckColumn;
        bool shipped = false; // painted over the shipped level instead of the room
    };
    const Case cases[] = {
        {"ceiling",
         {{20, 49, 40, 50, 30}},
         "where a ceiling at x 40, y 49 (line 50, column 41) leaves 96 px, too low for the 142 px "
         "box",
         49,
         40,
         52,
         38},
        {"step",
         {{45, 52, 40, 41, 30}},
         "where a step at x 40, y 45 (line 46, column 41) rises 256 px, higher than a 200 px jump",
         45,
         40,
         52,
         38},
        {"step-on-the-way-back",
         {{45, 52, 20, 21, 30}},
         "where a step at x 21, y 45 (line 46, column 22) rises 256 px, higher than a 200 px jump",
         45,
         21,
         52,
         23},
        {"gap",
         {{53, 61, 36, 57, 0}},
         "where a gap from x 36, y 53 (line 54, column 37) to x 57 (column 58) is",
         53,
         36,
         52,
         34},
        {"open-end",
         {{20, 49, 68, 69, 0}},
         "the player left the level past its right end",
         -1,
         -1,
         49,
         69},
        // A ledge 256 px over the floor leaves room to walk under it, but not to jump from under
        // it onto the 128 px step beside it: the box's top meets the ledge first.
        {"ledge-over-a-step",
         {{49, 52, 41, 67, 30}, {44, 44, 37, 40, 1}},
         "where a ceiling at x 40, y 44 (line 45, column 41) leaves 256 px over the jump onto the "
         "step at x 41, y 49 (line 50, column 42), too low for its 128 px rise and the 142 px box",
         44,
         40,
         52,
         38},
        // A pit 3 columns wide is an easy jump, but a ceiling 96 px over its far side leaves no
        // room to land there; the player falls in and gets no further.
        {"ceiling-over-a-gaps-landing",
         {{53, 59, 40, 42, 0}, {20, 49, 43, 50, 30}},
         "where a ceiling at x 43, y 49 (line 50, column 44) leaves 96 px, too low for the 142 px "
         "box",
         49,
         43,
         52,
         43},
        // The same pit with its far side a wall 256 px over the near side: it is the wall, measured
        // from the side a jump would start from, not from the pit's bottom.
        {"step-behind-a-gap",
         {{53, 59, 40, 42, 0}, {45, 52, 43, 50, 30}},
         "where a step at x 43, y 45 (line 46, column 44) rises 256 px, higher than a 200 px jump",
         45,
         43,
         52,
         39},
        // A tunnel 160 px high leaves room to walk, but not for a running jump's arc over the
        // pit in its floor: the jump that clears 158 px in the open falls short.
        {"low-tunnel-over-a-gap",
         {{20, 47, 34, 60, 30}, {53, 59, 40, 44, 0}},
         "where a ceiling at x 40, y 47 (line 48, column 41) leaves 160 px over the gap from x 40, "
         "y 53 (line 54, column 41) to x 44 (column 45), too low for a running jump's 200 px rise "
         "and the 142 px box",
         47,
         40,
         52,
         41},
        // Dirt painted over the first hill's right-hand step of the shipped level, as a designer
        // would in Tiled: the way back to the left end is shut.
        {"shipped-level-ledge",
         {{48, 48, 46, 51, 1}},
         "where a ceiling at x 46, y 48 (line 49, column 47) leaves 256 px over the jump onto the "
         "step at x 44, y 53 (line 54, column 45), too low for its 128 px rise and the 142 px box",
         48,
         46,
         56,
         44,
         true},
    };
    const fs::path pictures = fs::weakly_canonical(fs::path(BUILD_DIR) / "level-report");
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Fill> fills = room;
        fills.insert(fills.end(), c.changes.begin(), c.changes.end());
        const std::vector<std::string> lines =
            c.shipped ? shippedLevelWith(c.changes) : levelLines(roomRows, roomColumns, fills);
        const std::string stem = std::string("stuck-") + c.name;
        const fs::path level = dir.path() / (stem + ".txt");
        writeLines(level, lines);

        // The reasons hold at every rate alike; the made-up rooms are searched at the usual
        // 1/60 s alone to keep the table quick, the shipped level at every rate.
        const CommandRun run =
            levelmap((c.shipped ? "" : "--frame-time 0.016666667 ") + quoted(level));
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.lines.size(), 5u);
        const std::string& line = run.lines[3];
        const std::string rates = c.shipped ? "1/240, 1/144, 1/60 and 1/30" : "1/60";
        EXPECT_EQ(line.rfind("FAIL  play-through search at " + rates + " s frames: fails", 0), 0u)
            << line;
        EXPECT_NE(line.find(c.because), std::string::npos) << line;
        const auto [row, column] =
            cellNamedAfter(line, c.causeRow < 0 ? "; there: " : "; nearest it gets: ");
        EXPECT_LE(std::abs(row - c.stuckRow), 2) << line;
        EXPECT_LE(std::abs(column - c.stuckColumn), 2) << line;
        const std::pair<int, int> cause = cellNamedAfter(line, ", where ");
        EXPECT_EQ(cause, std::make_pair(c.causeRow, c.causeColumn)) << line;
        if (c.causeRow >= 0) {
            EXPECT_NE(cause, std::make_pair(row, column)) << "the cause is the stuck place";
        }

        const fs::path picturePath = picturePathIn(run.lines[4]);
        EXPECT_EQ(run.lines[4], "picture: " + picturePath.string() + " (the search at " +
                                    (c.shipped ? "1/240" : "1/60") + " s frames)");
        EXPECT_TRUE(picturePath.is_absolute()) << picturePath;
        EXPECT_EQ(picturePath.parent_path(), pictures);
        EXPECT_EQ(picturePath.filename().string().rfind(stem + "-", 0), 0u) << picturePath;
        const Picture picture = Picture::load(picturePath.string());
        const auto codes = std::count(lines.front().begin(), lines.front().end(), ' ') + 1;
        ASSERT_EQ(picture.width(), codes * mapCellPixels);
        bool marked = false;
        for (int y = (row - 2) * mapCellPixels; y < (row + 3) * mapCellPixels; ++y) {
            for (int x = (column - 2) * mapCellPixels; x < (column + 3) * mapCellPixels; ++x) {
                marked = marked || (x >= 0 && y >= 0 && x < picture.width() &&
                                    y < picture.height() && picture.at(x, y) == stuckMarkColour());
            }
        }
        EXPECT_TRUE(marked) << "no stuck mark near the named place";
        // The sky inside the start's cells is tinted as reached; the sky at the top is not.
        const auto centreOf = [&](int cellRow, int cellColumn) {
            return picture.at(cellColumn * mapCellPixels + mapCellPixels / 2,
                              cellRow * mapCellPixels + mapCellPixels / 2);
        };
        EXPECT_NE(centreOf(51, 31), sky);
        EXPECT_EQ(centreOf(5, 35), sky);
        fs::remove(picturePath);
    }
}

// The game's jump arc and its collisions change with the frame time, which follows the display:
// a ledge over a step, 128 px above it where the box is 142 px high, stops the player at 1/240,
// 1/144 and 1/60 s frames, while at some frame times the box slips past the ledge's corner; a
// little off them it does not, so every rate fails, each at the frame times of its spread that
// stop it, and the picture is of the first search that fails. One frame time asked for is checked
// around itself alone.
TEST(LevelReport, ALedgeOnlySomeFrameTimesGetPastFailsEveryRateAndNamesTheFrameTimes) {
    std::vector<Fill> fills = room;
    fills.push_back({50, 52, 41, 67, 30}); // a 96 px step
    fills.push_back({45, 45, 38, 41, 1});  // the ledge, its last cell over the step's first
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    const fs::path level = dir.path() / "ledge.txt";
    writeLines(level, levelLines(roomRows, roomColumns, fills));
    const std::string because = "where a ceiling at x 41, y 45 (line 46, column 42) leaves 128 px, "
                                "too low for the 142 px box";
    struct Case {
        const char* frameTime; // --frame-time, or empty for every rate
        const char* failsAt;   // how the first search line begins
        const char* pictureShows;
    };
    const Case cases[] = {
        {"", "FAIL  play-through search at 1/240, 1/144, 1/60 and 1/30 s frames: fails", "1/240"},
        {"0.0166666667", "FAIL  play-through search at 1/60 s frames: fails at 1/60 s frames ",
         "0.016"},
        {"0.0333333333", "FAIL  play-through search at 1/30 s frames: fails at 1/30 s frames ",
         "1/30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        const std::string asked =
            *c.frameTime == '\0' ? "" : "--frame-time " + std::string(c.frameTime) + " ";
        const CommandRun run = levelmap(asked + quoted(level));
        EXPECT_EQ(run.status, 1);
        ASSERT_GE(run.lines.size(), 5u) << joined(run.lines);
        EXPECT_EQ(run.lines[3].rfind(c.failsAt, 0), 0u) << run.lines[3];
        EXPECT_NE(run.lines[3].find(because), std::string::npos) << run.lines[3];
        const fs::path picture = picturePathIn(run.lines.back());
        EXPECT_EQ(run.lines.back(), "picture: " + picture.string() + " (the search at " +
                                        c.pictureShows + " s frames)");
        fs::remove(picture);
    }
}

// The searches at several frame times run at once, each on its own copy of the world and the
// actors: four at the same frame time end exactly as one alone does, line and covered cells. On
// the shipped level with a ledge painted over a step the search goes far before it gives up.
TEST(LevelReport, SearchesRunTogetherEndAsOneAloneDoes) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    const fs::path level = dir.path() / "ledge.txt";
    writeLines(level, shippedLevelWith({{48, 48, 46, 51, 1}}));
    const LevelFile file = readLevelFile(level.string());
    std::unique_ptr<World> world;
    captureStdout([&] {
        const BlockBuffersOff noBlockBuffers;
        world = std::make_unique<World>(level.c_str(), SceneStart::blockSize);
    });
    const float frameTime = 1.0f / 60;
    LevelReport alone, together;
    captureStdout([&] {
        alone = checkLevel(file.grid, *world, {frameTime}, [](const ReportLine&) {});
        together = checkLevel(file.grid, *world, std::vector<float>(4, frameTime),
                              [](const ReportLine&) {});
    });
    ASSERT_EQ(alone.lines.size(), 4u);
    ASSERT_EQ(together.lines.size(), 4u);
    // The same line, for four rates: named four times, and where the line names frame times of
    // each rate's spread, those four times over; from where the search got stuck on, the same.
    const std::string& line = alone.lines[3].text;
    const std::string& both = together.lines[3].text;
    const std::string tail = "; ";
    ASSERT_NE(line.find(tail), std::string::npos) << line;
    ASSERT_NE(both.find(tail), std::string::npos) << both;
    EXPECT_FALSE(together.lines[3].holds);
    EXPECT_EQ(both.substr(both.find(tail)), line.substr(line.find(tail)));
    EXPECT_EQ(both.rfind("play-through search at 1/60, 1/60, 1/60 and 1/60 s frames: fails", 0), 0u)
        << both;
    const LevelCells cells(*world);
    size_t differ = 0;
    for (int row = 0; row < cells.rows(); ++row) {
        for (int column = 0; column < cells.columns(); ++column) {
            differ += alone.reached.reached(row, column) != together.reached.reached(row, column);
        }
    }
    EXPECT_EQ(differ, 0u) << "cells covered differently";
}

// The search picture tints the cells the box covered and no more: a box standing on the ground
// ends exactly at the ground's top, so the ground row under it stays as drawn, while the row it
// stands in is tinted. The room is walled off right of the start, so the search fails and draws.
TEST(LevelReport, TheSearchPicturesTintEndsAtTheCellsTheBoxCovered) {
    std::vector<Fill> fills = room;
    fills.push_back({20, 52, 40, 41, 30});
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    const fs::path level = dir.path() / "walled.txt", picturePath = dir.path() / "walled.png";
    writeLines(level, levelLines(roomRows, roomColumns, fills));
    const CommandRun run = levelmap(quoted(level) + " " + quoted(picturePath));
    ASSERT_EQ(run.status, 1) << joined(run.lines);
    const Picture picture = Picture::load(picturePath.string());
    const Picture untinted = drawLevelMap(readLevelFile(level.string()).grid,
                                          Picture::load("../art/terrain/dirt.png"), {});
    ASSERT_EQ(picture.width(), untinted.width());
    ASSERT_EQ(picture.height(), untinted.height());
    const int groundRow = 53;
    int tintedAbove = 0;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = groundRow * mapCellPixels; y < (groundRow + 1) * mapCellPixels; ++y) {
            ASSERT_EQ(picture.at(x, y), untinted.at(x, y))
                << "ground tinted at x " << x / mapCellPixels << ", y " << groundRow;
        }
        const int above = groundRow * mapCellPixels - mapCellPixels / 2;
        tintedAbove += picture.at(x, above) != untinted.at(x, above) ? 1 : 0;
    }
    // The search stops once it stands where the way ends, before the wall: at least the cells
    // from the start to there.
    EXPECT_GT(tintedAbove, 8 * mapCellPixels) << "the row the player stands in is tinted";
}

// The search seldom stops at a pit's rim, since falling in gets nearer the end; the reason read
// from a box standing at the rim, its front over the pit, must still look across a pit a running
// jump clears, to what stops the player on its far side.
TEST(LevelReport, TheReasonSeenFromAPitsRimLooksAcrossIt) {
    ASSERT_NE(ensureGlContext(), nullptr);
    struct Case {
        const char* name;
        std::vector<Fill> beyond; // past the pit dug in columns 40 to 44
        const char* because;
    };
    const Case cases[] = {
        {"ceiling over the landing",
         {{20, 49, 45, 50, 30}},
         "a ceiling at x 45, y 49 (line 50, column 46) leaves 96 px, too low for the 142 px box"},
        {"wall across the pit",
         {{45, 52, 45, 50, 30}},
         "a step at x 45, y 45 (line 46, column 46) rises 256 px, higher than a 200 px jump"},
        {"pit too wide",
         {{53, 59, 45, 60, 0}},
         "a gap from x 40, y 53 (line 54, column 41) to x 60 (column 61) is"},
        // A tunnel too low for the jump's whole arc over the pit is only the reason when nothing
        // further on is: here a step in it leaves no room for the box.
        {"step in a tunnel past the pit",
         {{20, 47, 34, 60, 30}, {50, 52, 47, 50, 30}},
         "a ceiling at x 47, y 47 (line 48, column 48) leaves 64 px, too low for the 142 px box"},
    };
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Fill> fills = room;
        fills.push_back({53, 59, 40, 44, 0});
        fills.insert(fills.end(), c.beyond.begin(), c.beyond.end());
        const fs::path level = dir.path() / "rim.txt";
        writeLines(level, levelLines(roomRows, roomColumns, fills));
        std::unique_ptr<World> world;
        std::unique_ptr<Player> player;
        captureStdout([&] {
            const BlockBuffersOff noBlockBuffers;
            world = std::make_unique<World>(level.c_str(), SceneStart::blockSize);
            player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
        });
        const LevelCells cells(*world);
        const JumpReach reach = jumpReachOf(*player);
        // Standing on column 39, the pit's near side, 40 px of the box out over the pit.
        const float front = cells.right(39) + 40.0f, feet = cells.top(53);
        const c2AABB body{{front - reach.bodyWidth, feet - reach.bodyHeight}, {front, feet}};
        EXPECT_NE(whyStuck(cells, body, +1, reach).find(c.because), std::string::npos)
            << whyStuck(cells, body, +1, reach);
    }
}

TEST(LevelReport, FilesThatHoldNoLevelGiveOneLineAndStatusTwoAndWriteNothing) {
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    struct Case {
        const char* name;
        const char* content; // null: the path is not created
        size_t size;
        const char* because;
    };
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    const Case cases[] = {
        {"missing", nullptr, 0, "no such file"},
        {"empty", "", 0, "no tile codes on its first line"},
        {"png", png, sizeof png - 1, "no tile codes on its first line"},
        {"blank-first-line", "\n1 1\n", 5, "no tile codes on its first line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path level = dir.path() / c.name;
        if (c.content != nullptr) {
            std::ofstream(level, std::ios::binary).write(c.content, c.size);
        }
        const fs::path map = dir.path() / (std::string(c.name) + ".png");
        const CommandRun run = levelmap(quoted(level) + " " + quoted(map));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_NE(run.lines[0].find(level.string()), std::string::npos) << run.lines[0];
        EXPECT_NE(run.lines[0].find(c.because), std::string::npos) << run.lines[0];
        EXPECT_FALSE(fs::exists(map));
    }
    const CommandRun directory = levelmap(quoted(dir.path()));
    EXPECT_EQ(directory.status, 2);
    ASSERT_EQ(directory.lines.size(), 1u);
    EXPECT_NE(directory.lines[0].find("is a directory"), std::string::npos) << directory.lines[0];
}

TEST(LevelReport, BadArgumentsGiveTheUsageLineAndStatusTwo) {
    for (const char* args :
         {"", "--frame-time 0 level.txt", "--frame-time x level.txt", "--frame-time",
          "a.txt b.png c.png", "--legend", "--to-tiled a.txt", "--from-tiled a.tmx",
          "--from-tiled a.tmx b.txt c.txt", "--help extra"}) {
        SCOPED_TRACE(args);
        const CommandRun run = levelmap(args);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0].rfind("usage: levelmap", 0), 0u) << run.lines[0];
    }
    // The usage of a mode's mistake is that mode's.
    const CommandRun toTiled = levelmap("--to-tiled a.txt");
    ASSERT_EQ(toTiled.lines.size(), 1u);
    EXPECT_EQ(toTiled.lines[0].rfind("usage: levelmap --to-tiled LEVEL ", 0), 0u)
        << toTiled.lines[0];
}

// An argument that starts with "-" is an option, anywhere: one the tool does not know is named,
// never opened as a file, even when a file of that name is there.
TEST(LevelReport, AnUnknownOptionIsNamedInOneLineWithStatusTwo) {
    TempDirectory dir("levelmap");
    ASSERT_FALSE(dir.path().empty());
    writeText(dir.path() / "-q", "1 1 1\n");
    struct Case {
        const char* args;
        const char* option;
    };
    const Case cases[] = {
        {"-q", "-q"},
        {"-q map.png", "-q"},
        {"./-q --quiet", "--quiet"},
        {"--frame-time 0.02 -x ./-q", "-x"},
        {"--to-tiled --level a.tmx", "--level"},
        {"-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandRun run = runCommand("(cd " + quoted(dir.path()) + " && " +
                                          shellQuoted(LEVELMAP_PATH) + " " + c.args + ")");
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0], std::string("levelmap: unknown option ") + c.option +
                                    "; levelmap --help lists every mode");
    }
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

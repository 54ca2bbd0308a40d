// The level check as a designer reads it: the cause a FAIL names is one the player got to, the
// tightest place along a passing route is where and as tight as the game's own jump makes it, the
// picture is of the first search that fails, and the route the check kept is written as the
// Tiled side reads it, from the start to both ends.
#include "report/levelReport.h"

#include "enemy.h"
#include "level/levelFile.h"
#include "player.h"
#include "report/blockBuffersOff.h"
#include "report/levelPictures.h"
#include "sceneStart.h"
#include "simulation.h"
#include "world.h"

#include "glContext.h"
#include "stdoutCapture.h"
#include "support/cellFills.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A closed room around the game's start: the player starts over column 31, its feet on line 54
// (row 53, world y 1696); stone walls at both ends.
constexpr int rows = 65, columns = 90, groundRow = 53;
constexpr unsigned int dirt = 1, stone = 30;
const std::vector<CellFill> room = {{groundRow, rows - 1, 0, columns - 1, dirt},
                                    {20, groundRow - 1, 0, 1, stone},
                                    {20, groundRow - 1, columns - 2, columns - 1, stone}};

std::vector<CellFill> roomWith(const std::vector<CellFill>& more) {
    std::vector<CellFill> fills = room;
    fills.insert(fills.end(), more.begin(), more.end());
    return fills;
}

// The check on a level drawn by fills, at the frame times asked for.
LevelReport check(const fs::path& path, const std::vector<CellFill>& fills,
                  const std::vector<float>& frameTimes) {
    writeLevelLines(path.string(), filledLevel(rows, columns, fills));
    const LevelFile file = readLevelFile(path.string());
    std::unique_ptr<World> world;
    LevelReport report;
    captureStdout([&] {
        const BlockBuffersOff noBlockBuffers;
        world = std::make_unique<World>(path.c_str(), SceneStart::blockSize);
        report = checkLevel(file.grid, *world, frameTimes, [](const ReportLine&) {});
    });
    return report;
}

std::string searchLineOf(const LevelReport& report) {
    return report.lines.size() > 3 ? report.lines[3].text : std::string();
}

// How high the game's own jump lifts the feet at frame time dt, from standing on the ground.
float jumpRise(float dt) {
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    std::unique_ptr<World> none; // a jump in empty space rises as high as one from the ground
    captureStdout([&] {
        player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
        enemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
        none = std::make_unique<World>("", SceneStart::blockSize);
    });
    Player* p = player.get();
    Enemy* e = enemy.get();
    player->onGround = 1;
    const float start = player->Position.y;
    float highest = start;
    Controls jump;
    jump.jump = true;
    for (int frame = 0; frame < static_cast<int>(1.0f / dt); ++frame) {
        applyControls(frame == 0 ? jump : Controls(), *player, *enemy, dt);
        advanceActors(p, e, *none, dt);
        highest = std::min(highest, player->Position.y);
    }
    return start - highest;
}
} // namespace

// A wall no jump climbs stops the player; a lone block high behind the start, where no way
// leads, must not be taken for the near side of a jump across to the wall's top.
TEST(LevelCheck, AFailNamesTheWallAndNeverAPlaceNoWayReached) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("check");
    ASSERT_FALSE(dir.path().empty());
    const CellFill wall{40, groundRow - 1, 34, 35, stone};
    const std::string because = "where a step at x 34, y 40 (line 41, column 35) rises 416 px";
    for (const bool lone : {false, true}) {
        SCOPED_TRACE(lone ? "with the lone block" : "the wall alone");
        std::vector<CellFill> fills = roomWith({wall});
        if (lone) {
            fills.push_back({42, 42, 15, 15, dirt});
        }
        const LevelReport report = check(dir.path() / "wall.txt", fills, {1.0f / 60});
        EXPECT_FALSE(report.allHold());
        EXPECT_NE(searchLineOf(report).find(because), std::string::npos) << searchLineOf(report);
    }
}

// A pit three columns wide under a ceiling 11 rows over the floor: every jump across rises the
// game's own jump height under it, so the head clears the ceiling by the room left over. A
// ceiling one row lower is met by the head: no room at all, and the line warns.
TEST(LevelCheck, TheTightestPlaceIsTheCeilingAJumpPassesUnderWithTheRoomTheGameLeaves) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("check");
    ASSERT_FALSE(dir.path().empty());
    const float dt = 1.0f / 60;
    const float floorTop = groundRow * 32.0f, box = 142.0f;
    for (const int ceilingRow : {groundRow - 12, groundRow - 11}) {
        SCOPED_TRACE(testing::Message() << "ceiling at row " << ceilingRow);
        const LevelReport report = check(
            dir.path() / "ceiling.txt",
            roomWith({{groundRow, rows - 2, 40, 42, 0}, {ceilingRow, ceilingRow, 30, 60, stone}}),
            {dt});
        ASSERT_TRUE(report.allHold()) << searchLineOf(report);
        ASSERT_TRUE(report.route.tightest.has_value());
        const float room = floorTop - box - jumpRise(dt) - (ceilingRow + 1) * 32.0f;
        const TightestPlace& place = *report.route.tightest;
        EXPECT_NEAR(place.clearance, std::max(0.0f, room), 1.0f);
        EXPECT_EQ(place.row, ceilingRow);
        EXPECT_GE(place.column, 30);
        EXPECT_LE(place.column, 60);
        const std::string& line = report.lines.back().text;
        EXPECT_EQ(line.rfind("tightest place: x " + std::to_string(place.column) + ", y " +
                                 std::to_string(ceilingRow) + " (line ",
                             0),
                  0u)
            << line;
        EXPECT_EQ(line.find("less than 4 px") != std::string::npos, room < tightClearance) << line;
    }
}

// A pit 16 columns wide: a running jump at 1/240 s frames clears it, at 1/12 it does not. The
// picture and the route are of the 1/12 search, the first that fails, not of the first rate.
TEST(LevelCheck, ThePictureIsOfTheFirstRateThatFails) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("check");
    ASSERT_FALSE(dir.path().empty());
    const LevelReport report =
        check(dir.path() / "pit.txt", roomWith({{groundRow, rows - 2, 45, 60, 0}}),
              {1.0f / 240, 1.0f / 12});
    ASSERT_GE(report.lines.size(), 5u);
    EXPECT_TRUE(report.lines[3].holds) << report.lines[3].text;
    EXPECT_EQ(report.lines[3].text.rfind("play-through search at 1/240 s frames: reaches", 0), 0u)
        << report.lines[3].text;
    // One line a cause: frame times of the spread may get stuck in other places.
    for (size_t line = 4; line < report.lines.size(); ++line) {
        EXPECT_FALSE(report.lines[line].holds);
        EXPECT_EQ(report.lines[line].text.rfind("play-through search at 1/12 s frames: fails", 0),
                  0u)
            << report.lines[line].text;
    }
    EXPECT_NEAR(report.pictureFrameTime, 1.0f / 12, 0.04f / 12);
    EXPECT_NEAR(report.routeRate, 1.0f / 12, 1e-6f);
    EXPECT_FALSE(report.route.reachesEnds);
}

// With --route the command writes the route it kept: on a room with one pit to jump, both legs
// start where the player stands after landing, the first rises at a jump and gets to the right
// end, the second gets back to the left; the picture draws the path.
TEST(LevelCheck, TheRouteFileRunsFromTheStartToBothEndsAndRisesAtTheJump) {
    TempDirectory dir("check");
    ASSERT_FALSE(dir.path().empty());
    const fs::path level = dir.path() / "pit.txt", route = dir.path() / "route.json",
                   picture = dir.path() / "pit.png";
    writeLevelLines(level.string(),
                    filledLevel(rows, columns, roomWith({{groundRow, rows - 2, 40, 44, 0}})));
    const CommandRun run = levelmap("--frame-time 0.016666668 --route " + quoted(route) + " " +
                                    quoted(level) + " " + quoted(picture));
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    std::ifstream in(route);
    const nlohmann::json written = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(written.is_object()) << "not JSON";
    EXPECT_EQ(written["rate"], "1/60");
    EXPECT_FLOAT_EQ(written["frameTime"].get<float>(), 1.0f / 60);
    EXPECT_EQ(written["reachesEnds"], true);
    ASSERT_EQ(written["legs"].size(), 2u);
    const nlohmann::json& right = written["legs"][0];
    const nlohmann::json& left = written["legs"][1];
    EXPECT_EQ(right["toward"], "right");
    EXPECT_EQ(left["toward"], "left");
    const float startX = (900.0f + 96.0f) / (32.0f * 0.99f), feetY = groundRow;
    ASSERT_FALSE(right["path"].empty());
    EXPECT_NEAR(right["path"][0][0].get<float>(), startX, 0.5f);
    EXPECT_NEAR(right["path"][0][1].get<float>(), feetY, 0.01f);
    EXPECT_GT(right["path"].back()[0].get<float>(), columns - 2 - 4 - 3);
    EXPECT_LT(left["path"].back()[0].get<float>(), 2 + 4 + 3);
    ASSERT_FALSE(right["jumps"].empty());
    float highest = feetY;
    for (const nlohmann::json& point : right["path"]) {
        highest = std::min(highest, point[1].get<float>());
    }
    EXPECT_LT(highest, feetY - 4.0f) << "the path never rises";
    EXPECT_TRUE(written.contains("tightest"));

    const Picture drawn = Picture::load(picture.string());
    ASSERT_FALSE(drawn.empty());
    bool line = false, jump = false;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            line = line || drawn.at(x, y) == routeLineColour();
            jump = jump || drawn.at(x, y) == jumpMarkColour();
        }
    }
    EXPECT_TRUE(line) << "no route drawn";
    EXPECT_TRUE(jump) << "no jump start drawn";
}

// A pit 17 columns wide and a wall past it: at 1/240 s frames a running jump clears the pit and the
// wall stops the player; at 1/30 the pit does. Two causes, two lines, each naming its own rate.
TEST(LevelCheck, RatesThatFailForDifferentCausesGetALineEach) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("check");
    ASSERT_FALSE(dir.path().empty());
    const LevelReport report =
        check(dir.path() / "pit-and-wall.txt",
              roomWith({{groundRow, rows - 2, 45, 61, 0}, {40, groundRow - 1, 76, 77, stone}}),
              {1.0f / 240, 1.0f / 30});
    const std::string wall = "where a step at x 76, y 40 (line 41, column 77) rises 416 px";
    const ReportLine* atTheWall = nullptr;
    const ReportLine* at30 = nullptr;
    for (const ReportLine& line : report.lines) {
        if (line.text.find(wall) != std::string::npos) {
            atTheWall = &line;
        }
        if (line.text.find("1/30 s frames: fails") != std::string::npos) {
            at30 = &line;
        }
    }
    ASSERT_NE(atTheWall, nullptr) << "no line names the wall";
    ASSERT_NE(at30, nullptr) << "no line for 1/30";
    EXPECT_NE(atTheWall, at30) << at30->text;
    EXPECT_EQ(atTheWall->text.rfind("play-through search at 1/240 s frames: fails", 0), 0u)
        << atTheWall->text;
    EXPECT_EQ(at30->text.find(wall), std::string::npos) << at30->text;
}

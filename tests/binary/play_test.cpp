// A player's first minute, on the private virtual display: the real binary, real key events,
// and what ends up on screen.
#include "support/gameProcess.h"
#include "support/installedGame.h"
#include "support/pictures.h"
#include "support/runtimeTreeCopy.h"
#include "support/virtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr double startUpTimeout = 60.0; // s, software GL on a loaded machine
constexpr int playerScreenX = 960, playerScreenY = 790;
// The player's body on screen: its collision box around the centre the camera holds.
constexpr int bodyLeft = playerScreenX - 46, bodyRight = playerScreenX + 46;
constexpr int bodyTop = playerScreenY - 46, feet = playerScreenY + 96;
// How far ground comparisons search: up and down (a jump needs only a clear rise, not its top),
// and sideways after a landing (one block).
constexpr int maxGroundRise = 150;  // px
constexpr int maxLandingNudge = 32; // px

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        game = std::make_unique<GameProcess>(binDirectory(), true, program());
        window = display.waitForWindow("Game", startUpTimeout);
        ASSERT_NE(window, 0u) << game->output() << game->errors();
        settled = stillScene();
    }

    // How far the ground beside the player moved between two screenshots, within `most`.
    PictureShift groundShift(const Screenshot& before, const Screenshot& after,
                             PictureShift most) const {
        return terrainShift(before, after, groundLeft, groundRight, feet - 20, feet + 40, most);
    }
    int groundRise(const Screenshot& before, const Screenshot& after) const {
        return groundShift(before, after, {0, maxGroundRise}).dy;
    }

    // The first screenshot after which the ground has held still for a while under open sky. A
    // loaded machine can take seconds to load the scene or to play a jump through (the frame time
    // is capped, so the game slows down), so no fixed pause is long enough.
    Screenshot stillScene() {
        constexpr int stillLooks = 3;
        Screenshot previous;
        int still = 0;
        Screenshot last = display.grabUntil(
            [&](const Screenshot& current) {
                const bool skyShown =
                    drawnShare(current, 0, 0, current.width, playerScreenY - 200) < 0.9;
                const bool held = previous.width > 0 && groundRise(previous, current) == 0;
                still = skyShown && held ? still + 1 : 0;
                previous = current;
                return still == stillLooks;
            },
            startUpTimeout);
        EXPECT_EQ(still, stillLooks) << "the scene never held still";
        return last;
    }

    void quit() {
        // Held until the game ends: a frame on a loaded machine can outlast a short press.
        display.pressKey("Escape");
        const bool ended = game->waitForExit(startUpTimeout);
        display.releaseKey("Escape");
        ASSERT_TRUE(ended) << "Escape did not end the game";
        EXPECT_EQ(game->exitStatus(), 0) << game->errors();
    }

    // The strip of ground the comparisons watch, on screen: right of the player and clear of its
    // sprite, unless a test's level has something else there.
    int groundLeft = bodyRight + 20;
    int groundRight = bodyRight + 300;

    // Where the game runs: the build's own tree, unless a test lays out a level of its own.
    virtual std::string binDirectory() { return gameBinDirectory(); }
    // What starts it: the built binary itself, unless a test starts it another way.
    virtual std::string program() { return GAME_PATH; }

    // Sky, clouds, the ground and the player where the camera holds it, as the first frames show.
    void expectStartScene(const Screenshot& shot) {
        EXPECT_GT(drawnShare(shot, bodyLeft, bodyTop, bodyRight, feet), 0.25) << "no player";
        EXPECT_GT(drawnShare(shot, bodyLeft, feet + 8, bodyRight, shot.height), 0.95)
            << "no ground under the player";
        long sky = 0, cloud = 0;
        for (int y = 0; y < playerScreenY - 200; y += 2) {
            for (int x = 0; x < shot.width; x += 2) {
                Rgb colour = shot.at(x, y);
                sky += isSky(colour);
                cloud += isCloud(colour);
            }
        }
        EXPECT_GT(sky, 100000) << "no open sky";
        EXPECT_GT(cloud, 500) << "no clouds";
    }

    VirtualDisplay display;
    std::unique_ptr<GameProcess> game;
    XWindow window = 0;
    Screenshot settled; // the player standing at the start, once the scene holds still
};
} // namespace

TEST_F(PlayTest, StartUpPrintsOnlyTheCloudLinesAndEscapeQuits) {
    quit();
    std::istringstream output(game->output());
    int lines = 0;
    for (std::string line; std::getline(output, line); ++lines) {
        EXPECT_TRUE(isCloudLine(line)) << "unexpected output: " << line;
    }
    EXPECT_EQ(lines, 51);
}

TEST_F(PlayTest, FirstFramesShowSkyCloudsTerrainAndThePlayerWhereTheCameraHoldsIt) {
    settled.savePng(std::string(BUILD_DIR) + "/first-frame.png");
    expectStartScene(settled);
    quit();
}

TEST_F(PlayTest, HoldingDWalksRightWithCloudsFollowingAtAFifth) {
    const Screenshot& before = settled;
    display.pressKey("d");
    pause(1.0);
    display.releaseKey("d");
    pause(0.8);
    Screenshot after = display.grab();
    after.savePng(std::string(BUILD_DIR) + "/after-walking.png");

    int terrainShift = horizontalShift(before, after, feet + 8, before.height - 8, 700,
                                       bodyLeft - 60, bodyRight + 60);
    EXPECT_LT(terrainShift, -150) << "the terrain should move left as the player walks right";
    EXPECT_GT(terrainShift, -700);
    int cloudShift = horizontalShift(before, after, 0, 300, 160);
    // Clouds also drift right on their own, by up to a few pixels over these seconds.
    EXPECT_GE(cloudShift, terrainShift / 5.0 - 4.0) << "terrain moved " << terrainShift;
    EXPECT_LE(cloudShift, terrainShift / 5.0 + 10.0) << "terrain moved " << terrainShift;
    EXPECT_GT(drawnShare(after, bodyLeft, bodyTop, bodyRight, feet), 0.25)
        << "the camera keeps the player in place";
    quit();
}

TEST_F(PlayTest, SpaceJumpsAndTheCameraRisesWithThePlayer) {
    const Screenshot& standing = settled;
    display.pressKey("space");
    pause(0.1);
    display.releaseKey("space");
    int highest = 0;
    for (int look = 0; look < 4; ++look) {
        Screenshot inAir = display.grab();
        highest = std::max(highest, groundRise(standing, inAir));
    }
    EXPECT_GT(highest, 40) << "the ground should drop on screen while the player is in the air";
    Screenshot landed = stillScene();
    landed.savePng(std::string(BUILD_DIR) + "/after-landing.png");
    // A long frame can land the player deep in the ground, where a block under an edge of its box
    // pushes it sideways; the height it comes back to is what counts here.
    const PictureShift moved = groundShift(standing, landed, {maxLandingNudge, maxGroundRise});
    EXPECT_EQ(moved.dy, 0) << "the player lands back on the ground it started on (moved "
                           << moved.dx << " px sideways)";
    quit();
}

// The shipped level cut short just right of the start hill, where its right end wall now stands,
// so a player reaches that wall in a few steps. The ground watched is the hill top left of the
// player: right of it stand the wall's bricks, the same every block up, and then open sky.
class PlayAtTheEndWall : public PlayTest {
protected:
    PlayAtTheEndWall() {
        groundLeft = bodyLeft - 330;
        groundRight = bodyLeft - 70;
    }

    std::string binDirectory() override {
        constexpr size_t columnsKept = 45; // the start hill ends at column 44
        constexpr size_t wallColumns = 2;  // the end wall's thickness
        const std::string level = tree.file("../terrainFile/terrain.txt").string();
        std::ifstream in(level);
        std::ostringstream cut;
        for (std::string line; std::getline(in, line);) {
            std::istringstream codes(line);
            std::vector<std::string> row;
            for (std::string code; codes >> code;) {
                row.push_back(code);
            }
            std::vector<std::string> kept(row.begin(), row.begin() + columnsKept);
            kept.insert(kept.end(), row.end() - wallColumns, row.end());
            for (const std::string& code : kept) {
                cut << code << ' ';
            }
            cut << '\n';
        }
        std::ofstream(level, std::ios::trunc) << cut.str();
        return tree.bin().string();
    }

    RuntimeTreeCopy tree;
};

TEST_F(PlayAtTheEndWall, JumpingAgainstItNeverClimbsIt) {
    display.pressKey("d");
    pause(1.5);
    Screenshot atWall = stillScene();
    atWall.savePng(std::string(BUILD_DIR) + "/at-the-end-wall.png");

    // Hold D against the wall and keep tapping Space: each jump comes back to the same floor.
    int highest = 0;
    for (int tap = 0; tap < 10; ++tap) {
        display.pressKey("space");
        pause(0.15);
        display.releaseKey("space");
        highest = std::max(highest, groundShift(atWall, display.grab(), {4, 300}).dy);
    }
    display.releaseKey("d");
    Screenshot after = stillScene();
    after.savePng(std::string(BUILD_DIR) + "/after-wall-jumps.png");

    EXPECT_GT(highest, 40) << "the player never jumped";
    EXPECT_LE(highest, 220) << "the player rose above one jump";
    EXPECT_GT(drawnShare(after, bodyLeft, feet + 8, bodyRight, after.height), 0.95)
        << "no ground under the player";
    EXPECT_EQ(groundShift(atWall, after, {8, maxGroundRise}).dy, 0)
        << "the player ended on other ground than the floor at the wall";
    quit();
}

// The installed game, started through its launcher from a directory that has nothing to do with
// it; with INSTALLED_GAME_ROOT, a tree installed before the run, with the build moved away.
class PlayInstalled : public PlayTest {
protected:
    void SetUp() override {
        ASSERT_EQ(installed.failure(), "");
        ASSERT_FALSE(elsewhere.path().empty());
        PlayTest::SetUp();
    }
    std::string binDirectory() override { return elsewhere.path().string(); }
    std::string program() override { return installed.launcher().string(); }

    InstalledGame installed;
    TempDirectory elsewhere{"elsewhere"};
};

TEST_F(PlayInstalled, TheLauncherStartsTheLevelFromAnUnrelatedDirectoryAndEscapeQuits) {
    expectStartScene(settled);
    quit();
}

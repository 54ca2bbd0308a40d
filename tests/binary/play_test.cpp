// A player's first minute, on the private virtual display: the real binary, real key events,
// and what ends up on screen.
#include "support/gameProcess.h"
#include "support/pictures.h"
#include "support/virtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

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
        game = std::make_unique<GameProcess>(gameBinDirectory());
        window = display.waitForWindow("Game", startUpTimeout);
        ASSERT_NE(window, 0u) << game->output() << game->errors();
        settled = stillScene();
    }

    // How far the ground beside the player moved between two screenshots, within `most`.
    static PictureShift groundShift(const Screenshot& before, const Screenshot& after,
                                    PictureShift most) {
        return terrainShift(before, after, bodyRight + 20, bodyRight + 300, feet - 20, feet + 40,
                            most);
    }
    static int groundRise(const Screenshot& before, const Screenshot& after) {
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
    const Screenshot& shot = settled;
    shot.savePng(std::string(BUILD_DIR) + "/first-frame.png");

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

// The real game binary on the private virtual display, handled the way a player's desktop would.
#include "support/gameProcess.h"
#include "support/pictures.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Runs the game as a separate process and judges it from outside, by window, pixels, exit status
// and output. The fixture's test goes from window to picture to close request. The other test uses
// no fixture, so it needs no virtual display.
class GameBinaryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.connected()) << "no virtual display"; }
    VirtualDisplay display;
};
} // namespace

TEST_F(GameBinaryTest, OpensAFullScreenSkyWindowAndClosesWhenTheWindowSystemAsks) {
    GameProcess game(gameBinDirectory());
    // The callback ends the wait once the process has gone, so an early exit need not use up the
    // limit.
    XWindow window =
        display.waitForWindow("Game", WaitLimit::window, [&] { return !game.running(); });
    ASSERT_NE(window, 0u) << game.output() << game.errors();

    int width = 0, height = 0;
    ASSERT_TRUE(display.windowSize(window, width, height));
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);

    // Clouds and terrain cover parts of it, but much of the upper half is open sky.
    auto upperSkyShare = [](const Screenshot& shot) {
        // With 0.7 of the upper half drawn over, 0.3 is left as sky, which passes the 0.2 below.
        return 1.0 - drawnShare(shot, 0, 0, shot.width, shot.height / 2);
    };
    const Screenshot shot = display.grabUntil(
        [&](const Screenshot& current) { return upperSkyShare(current) > 0.2; }, WaitLimit::window);
    ASSERT_EQ(shot.width, 1920);
    EXPECT_GT(upperSkyShare(shot), 0.2);

    display.requestClose(window);
    ASSERT_TRUE(game.waitForExit(WaitLimit::command)) << "the game ignored the close request";
    EXPECT_EQ(game.exitStatus(), 0) << game.output() << game.errors();
}

TEST(GameWithoutDisplay, SaysWhyAndExitsWithStatusOne) {
    GameProcess game(gameBinDirectory(), false);
    ASSERT_TRUE(game.waitForExit(WaitLimit::command)) << "the game without a display did not end";
    EXPECT_EQ(game.exitStatus(), 1);
    std::string output = game.output();
    // Searching backwards from position 0 can match only at the very start, so text printed
    // earlier fails.
    EXPECT_EQ(output.rfind("Failed to initialize GLFW: ", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

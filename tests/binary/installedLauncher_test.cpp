// The installed launcher without a display: the game's own failure comes back through it, also
// when the launcher is started through a link of the user's somewhere else.
#include "support/gameProcess.h"
#include "support/installedGame.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
constexpr double exitTimeout = 30.0; // s, a loaded machine
} // namespace

TEST(InstalledLauncher, HandsBackTheGamesStatusAndOutputDirectAndThroughALink) {
    InstalledGame game;
    ASSERT_EQ(game.failure(), "");
    TempDirectory elsewhere("elsewhere");
    ASSERT_FALSE(elsewhere.path().empty());
    const fs::path link = elsewhere.path() / "my-platformer";
    fs::create_symlink(game.launcher(), link);

    for (const fs::path& launcher : {game.launcher(), link}) {
        SCOPED_TRACE(launcher.string());
        GameProcess started(elsewhere.path().string(), false, launcher.string());
        ASSERT_TRUE(started.waitForExit(exitTimeout));
        EXPECT_EQ(started.exitStatus(), 1) << started.errors();
        const std::string output = started.output();
        EXPECT_EQ(output.rfind("Failed to initialize GLFW: ", 0), 0u) << output << started.errors();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(started.errors(), "");
    }
}

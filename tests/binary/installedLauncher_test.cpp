// The installed launcher without a display: the game's own failure comes back through it, also
// when the launcher is started through links of the user's somewhere else, from yet another
// working directory. A relative link is resolved from the folder it lies in, however many
// links lead to the launcher.
#include "support/gameProcess.h"
#include "support/installedGame.h"
#include "support/testFiles.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {} // namespace

TEST(InstalledLauncher, HandsBackTheGamesStatusAndOutputDirectAndThroughLinks) {
    InstalledGame game;
    ASSERT_EQ(game.failure(), "");
    TempDirectory elsewhere("elsewhere");
    ASSERT_FALSE(elsewhere.path().empty());
    const fs::path links = elsewhere.path() / "links", more = elsewhere.path() / "more";
    // Deeper than the links, so no link's target happens to lead from here where it leads from
    // its own folder.
    const fs::path working = elsewhere.path() / "working/one/deeper";
    for (const fs::path& folder : {links, more, working}) {
        fs::create_directories(folder);
    }
    const fs::path absolute = links / "absolute";
    const fs::path relative = links / "relative";
    const fs::path relativeToRelative = more / "platformer";
    fs::create_symlink(game.launcher(), absolute);
    fs::create_symlink(fs::relative(game.launcher(), links), relative);
    fs::create_symlink("../links/relative", relativeToRelative);

    for (const fs::path& launcher : {game.launcher(), absolute, relative, relativeToRelative}) {
        SCOPED_TRACE(launcher.string());
        GameProcess started(working.string(), false, launcher.string());
        ASSERT_TRUE(started.waitForExit(WaitLimit::command)) << "the launcher did not end";
        EXPECT_EQ(started.exitStatus(), 1) << started.errors();
        const std::string output = started.output();
        EXPECT_EQ(output.rfind("Failed to initialize GLFW: ", 0), 0u) << output << started.errors();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(started.errors(), "");
    }
}

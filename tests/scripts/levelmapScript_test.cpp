// scripts/levelmap says nothing of the build when the tool is built already, one line when it
// must build it first or rebuilt it, and the build's own messages only when the build fails. A
// stand-in for scripts/setup plays the build, so only the script's own words are tried.
#include "support/commandRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Says what a build says, and makes the tool when it is missing or its sources changed; a file
// named fail makes the build fail.
const char* const standInSetup = R"(#!/usr/bin/env bash
set -euo pipefail
echo "[100%] Built target levelmap"
[ ! -e "$BUILD_DIR/../fail" ] || { echo "error: the sources do not compile" >&2; exit 1; }
mkdir -p "$BUILD_DIR/bin"
if [ ! -e "$BUILD_DIR/bin/levelmap" ] || [ -e "$BUILD_DIR/../changed" ]; then
    printf '#!/bin/sh\necho "the tool ran: $*"\n' >"$BUILD_DIR/bin/levelmap"
    chmod +x "$BUILD_DIR/bin/levelmap"
    rm -f "$BUILD_DIR/../changed"
fi
)";
} // namespace

TEST(LevelmapScript, SaysNothingOfABuildThatHadNothingToDoAndOneLineOfOneThatDid) {
    const TempDirectory root("levelmapScript");
    fs::create_directories(root.path() / "scripts");
    fs::copy_file(fs::path(SOURCE_DIR) / "scripts/levelmap", root.path() / "scripts/levelmap");
    std::ofstream(root.path() / "scripts/setup") << standInSetup;
    fs::permissions(root.path() / "scripts/setup", fs::perms::owner_all);
    const fs::path errors = root.path() / "errors.txt";
    const std::string run = "(BUILD_DIR=" + quoted(root.path() / "build") + " " +
                            quoted(root.path() / "scripts/levelmap") + " --autotile level.txt 2>" +
                            quoted(errors) + ")";
    struct Step {
        const char* name;
        const char* before; // a file made first: the build's sources changed, or do not build
        int status;
        const char* said; // on standard error, the whole of it
    };
    const Step steps[] = {
        {"the first build", "", 0,
         "Building the level tool in BUILD (the first time takes a few minutes)...\n"},
        {"built already", "", 0, ""},
        {"changed sources", "changed", 0, "Rebuilt the level tool from changed sources.\n"},
        {"built already again", "", 0, ""},
        {"a failing build", "fail", 2,
         "[100%] Built target levelmap\nerror: the sources do not compile\nlevelmap: the level "
         "tool did not build (the build's messages are above)\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (*step.before != '\0') {
            std::ofstream(root.path() / step.before);
        }
        const CommandRun ran = runCommand(run);
        EXPECT_EQ(ran.status, step.status) << printed(ran);
        std::string said = step.said;
        const std::string build = "BUILD";
        if (said.find(build) != std::string::npos) {
            said.replace(said.find(build), build.size(), (root.path() / "build").string());
        }
        EXPECT_EQ(contentsOf(errors), said);
        if (step.status == 0) {
            ASSERT_EQ(ran.lines.size(), 1u) << printed(ran);
            EXPECT_EQ(ran.lines.front().rfind("the tool ran: --autotile ", 0), 0u) << printed(ran);
        } else {
            EXPECT_TRUE(ran.lines.empty()) << printed(ran);
        }
    }
}

// The usage is the tool's own, naming the script as the user typed it, and so is the line that
// refuses an unknown option. Every other argument goes to the tool, options as they are given
// and files made absolute, since the tool runs from bin/; the seconds of --frame-time are no
// file, and a map for Tiled gets the shipped tileset unless another is named.
TEST(LevelmapScript, PrintsTheToolsOwnUsageAndRefusalsUnderItsOwnName) {
    const TempDirectory root("levelmapScript");
    fs::create_directories(root.path() / "scripts");
    fs::create_directories(root.path() / "build/bin");
    fs::copy_file(fs::path(SOURCE_DIR) / "scripts/levelmap", root.path() / "scripts/levelmap");
    std::ofstream(root.path() / "scripts/setup") << "#!/bin/sh\n";
    fs::permissions(root.path() / "scripts/setup", fs::perms::owner_all);
    fs::create_symlink(LEVELMAP_PATH, root.path() / "build/bin/levelmap");
    const auto run = [&](const std::string& command) {
        return runCommand("(cd " + quoted(root.path()) + " && BUILD_DIR=" +
                          quoted(root.path() / "build") + " " + command + " 2>&1)");
    };
    const CommandRun tool = run(shellQuoted(LEVELMAP_PATH) + " --help");
    ASSERT_EQ(tool.status, 0) << printed(tool);
    ASSERT_GT(tool.lines.size(), 10u) << printed(tool);
    for (const char* asked : {"--help", "-h"}) {
        SCOPED_TRACE(asked);
        const CommandRun usage = run(std::string("scripts/levelmap ") + asked);
        EXPECT_EQ(usage.status, 0);
        ASSERT_EQ(usage.lines.size(), tool.lines.size()) << printed(usage);
        for (size_t line = 0; line < usage.lines.size(); ++line) {
            std::string expected = tool.lines[line];
            expected.replace(expected.find("levelmap"), 8, "scripts/levelmap");
            EXPECT_EQ(usage.lines[line], expected);
        }
    }
    const CommandRun unknown = run("scripts/levelmap --colour level.txt");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(printed(unknown),
              "scripts/levelmap: unknown option --colour; scripts/levelmap --help lists every "
              "mode\n");
}

TEST(LevelmapScript, PassesEveryModeThroughToTheTool) {
    const TempDirectory root("levelmapScript");
    fs::create_directories(root.path() / "scripts");
    fs::copy_file(fs::path(SOURCE_DIR) / "scripts/levelmap", root.path() / "scripts/levelmap");
    std::ofstream(root.path() / "scripts/setup") << standInSetup;
    std::ofstream(root.path() / "scripts/xvfb-session") << "#!/bin/sh\nexec \"$@\"\n";
    for (const char* script : {"scripts/setup", "scripts/xvfb-session"}) {
        fs::permissions(root.path() / script, fs::perms::owner_all);
    }
    const auto run = [&](const std::string& args) {
        return runCommand("(cd " + quoted(root.path()) + " && BUILD_DIR=" +
                          quoted(root.path() / "build") + " scripts/levelmap " + args + ")");
    };
    const std::string here = root.path().string();
    struct Case {
        const char* args;
        std::string toTool;
    };
    const Case cases[] = {
        {"-x level.txt", "-x " + here + "/level.txt"},
        {"--to-tiled level.txt map.tmx --markers-from old.tmx",
         "--to-tiled " + here + "/level.txt " + here + "/map.tmx " + here +
             "/terrainFile/terrain.tsx --markers-from " + here + "/old.tmx"},
        {"level.txt --quiet", here + "/level.txt --quiet"},
        {"--frame-time 0.02 level.txt", "--frame-time 0.02 " + here + "/level.txt"},
        {"--frame-time 0.02 --from-tiled map.tmx level.txt",
         "--frame-time 0.02 --from-tiled " + here + "/map.tmx " + here + "/level.txt"},
        {"--stage map.tmx /tmp/level.txt", "--stage " + here + "/map.tmx /tmp/level.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandRun ran = run(std::string(c.args) + " 2>/dev/null");
        EXPECT_EQ(ran.status, 0) << printed(ran);
        ASSERT_EQ(ran.lines.size(), 1u) << printed(ran);
        EXPECT_EQ(ran.lines.front(), "the tool ran: " + c.toTool);
    }
}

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

// Asked for, the usage is the answer, before any build: one line a mode on standard output. The
// rest goes to the tool, options as they are given (the tool refuses one it does not know, by
// name) and files made absolute, since the tool runs from bin/; the seconds of --frame-time
// are no file.
TEST(LevelmapScript, PrintsItsUsageWhenAskedAndPassesOptionsThroughToTheTool) {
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
    for (const char* asked : {"--help", "-h"}) {
        SCOPED_TRACE(asked);
        const CommandRun usage = run(std::string(asked) + " 2>/dev/null");
        EXPECT_EQ(usage.status, 0);
        ASSERT_GT(usage.lines.size(), 1u) << printed(usage);
        for (size_t line = 0; line < usage.lines.size(); ++line) {
            EXPECT_EQ(usage.lines[line].rfind(
                          line == 0 ? "usage: scripts/levelmap" : "       scripts/levelmap", 0),
                      0u)
                << usage.lines[line];
        }
        EXPECT_FALSE(fs::exists(root.path() / "build")) << "the usage waited for a build";
    }
    const std::string here = root.path().string();
    struct Case {
        const char* args;
        std::string toTool;
    };
    const Case cases[] = {
        {"-x level.txt", "-x " + here + "/level.txt"},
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

// What `cmake --install` puts on a machine: exactly the game, its files and its desktop
// integration, linked so the game's relative paths resolve, and nothing that points back into
// the build.
#include "support/installedGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Paths relative to the install root, compared as a whole set, so an extra file fails as surely as
// a missing one. Directories are left out, but links to them count: bin/art/hostiles is listed as
// an entry of its own.
const std::set<std::string> kInstalled = {
    "usr/games/platformer",
    "usr/lib/games/platformer/game",
    "usr/share/games/platformer/bin/game",
    "usr/share/games/platformer/bin/art/hostiles",
    "usr/share/games/platformer/shaders/shader.vert",
    "usr/share/games/platformer/shaders/shader.frag",
    "usr/share/games/platformer/art/player/playerAnim.png",
    "usr/share/games/platformer/art/hostiles/enemyAnim1.png",
    "usr/share/games/platformer/art/terrain/dirt.png",
    "usr/share/games/platformer/art/background/CloudsBDayZefrondix.png",
    "usr/share/games/platformer/terrainFile/terrain.txt",
    "usr/share/applications/platformer.desktop",
    "usr/share/metainfo/platformer.metainfo.xml",
    "usr/share/icons/hicolor/16x16/apps/platformer.png",
    "usr/share/icons/hicolor/32x32/apps/platformer.png",
    "usr/share/icons/hicolor/48x48/apps/platformer.png",
    "usr/share/icons/hicolor/64x64/apps/platformer.png",
    "usr/share/icons/hicolor/128x128/apps/platformer.png",
    "usr/share/icons/hicolor/256x256/apps/platformer.png",
};
const char* kWorkDir = "usr/share/games/platformer/bin";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text, not an error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a command printed on both streams, and whether it exited 0.
struct CommandRun {
    std::string output;
    bool succeeded;
};
// The command goes through the shell, so callers quote their paths. Standard error is joined to
// standard output because popen hands back only one stream.
CommandRun runCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    std::string output;
    char buffer[512];
    // A line longer than the buffer arrives in pieces of at most 511 characters, which the
    // appending joins again.
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    // release() gives up ownership first, so the deleter does not close the pipe a second time;
    // the deleter serves only when an exception leaves early. pclose waits for the command and
    // returns its status, and a pipe that never opened counts as a failure through -1.
    const int status = pipe ? pclose(pipe.release()) : -1;
    return {output, status == 0};
}

class InstalledTree : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test looks at a tree that was
    // not fully installed.
    void SetUp() override { ASSERT_EQ(game.failure(), ""); }
    // The path must be relative: joining an absolute one would drop the root and look at the
    // machine's own files.
    fs::path at(const std::string& path) const { return game.root() / path; }
    InstalledGame game;
};
} // namespace

TEST_F(InstalledTree, HoldsTheLauncherTheGameItsFilesAndTheDesktopEntryIconAndMetainfoOnly) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game.root())) {
        // is_directory() follows links, so the second condition is what keeps a link to a folder
        // in the set. The iterator does not descend into such a link, so the files behind it are
        // listed once, under their real path.
        if (!entry.is_directory() || entry.is_symlink()) {
            found.insert(entry.path().lexically_relative(game.root()).string());
        }
    }
    EXPECT_EQ(found, kInstalled);
    EXPECT_NE(fs::status(game.launcher()).permissions() & fs::perms::others_exec, fs::perms::none)
        << "everyone may start the launcher";
}

// The game opens "../shaders", "../art", "../terrainFile" and "art/hostiles" from the launcher's
// working directory; each must reach the installed file through relative links only.
TEST_F(InstalledTree, TheWorkingDirectoryReachesEveryFileTheGameOpensThroughRelativeLinks) {
    const fs::path work = at(kWorkDir);
    for (const char* link : {"game", "art/hostiles"}) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(fs::is_symlink(work / link));
        // read_symlink gives the target as stored, without resolving it. A relative target still
        // resolves when the tree stands under another root.
        EXPECT_TRUE(fs::read_symlink(work / link).is_relative());
    }
    // Compares the files the paths finally lead to, not their spelling.
    EXPECT_TRUE(fs::equivalent(work / "game", at("usr/lib/games/platformer/game")));
    for (const char* file :
         {"../shaders/shader.vert", "../shaders/shader.frag", "../art/player/playerAnim.png",
          "art/hostiles/enemyAnim1.png", "../art/terrain/dirt.png",
          "../art/background/CloudsBDayZefrondix.png", "../terrainFile/terrain.txt"}) {
        // The path is resolved through its links, so a dangling one fails here.
        EXPECT_TRUE(fs::is_regular_file(work / file)) << file;
    }
}

TEST_F(InstalledTree, NamesNeitherTheBuildNorTheSourceTree) {
    for (const char* file : {"usr/games/platformer", "usr/share/applications/platformer.desktop",
                             "usr/share/metainfo/platformer.metainfo.xml"}) {
        const std::string text = readText(at(file));
        EXPECT_EQ(text.find(BUILD_DIR), std::string::npos) << file;
        EXPECT_EQ(text.find(SOURCE_DIR), std::string::npos) << file;
    }
}

// The desktop's own checkers, and the names that tie the entry to the launcher and the icon.
TEST_F(InstalledTree, DesktopEntryAndMetainfoPassTheirValidatorsAndNameTheLauncherAndIcon) {
    const fs::path entry = at("usr/share/applications/platformer.desktop");
    const CommandRun desktop = runCommand("desktop-file-validate '" + entry.string() + "'");
    EXPECT_TRUE(desktop.succeeded) << desktop.output;
    // Silence is asked for as well as status 0, so a warning that leaves the status at 0 still
    // fails.
    EXPECT_EQ(desktop.output, "");

    const CommandRun appstream =
        runCommand("appstreamcli validate --no-net --no-color '" +
                   at("usr/share/metainfo/platformer.metainfo.xml").string() + "'");
    // Only error lines fail the test; the exit status is not checked, so warnings may pass. The
    // next check needs the validator's own words, since a shell message that the command was not
    // found would hold no "E: " either.
    EXPECT_EQ(appstream.output.find("E: "), std::string::npos) << appstream.output;
    EXPECT_NE(appstream.output.find("Validation"), std::string::npos) << appstream.output;

    // Whole lines are compared, so a key with anything after the expected value does not match.
    std::set<std::string> lines;
    std::istringstream text(readText(entry));
    for (std::string line; std::getline(text, line);) {
        lines.insert(line);
    }
    // Only the file name is expected, with no directory, so the desktop finds the launcher through
    // its search path.
    EXPECT_TRUE(lines.count("Exec=" + game.launcher().filename().string()));
    EXPECT_TRUE(lines.count("Icon=platformer"));
    EXPECT_TRUE(lines.count("Terminal=false"));
}

// What `cmake --install` puts on a machine: exactly the game, its files and its desktop
// integration, linked so the game's relative paths resolve, and nothing that points back into
// the build.
#include "support/commandRun.h"
#include "support/desktopEntry.h"
#include "support/installedGame.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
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
    "usr/share/applications/" APPSTREAM_ID ".desktop",
    "usr/share/metainfo/" APPSTREAM_ID ".metainfo.xml",
    "usr/share/icons/hicolor/16x16/apps/platformer.png",
    "usr/share/icons/hicolor/32x32/apps/platformer.png",
    "usr/share/icons/hicolor/48x48/apps/platformer.png",
    "usr/share/icons/hicolor/64x64/apps/platformer.png",
    "usr/share/icons/hicolor/128x128/apps/platformer.png",
    "usr/share/icons/hicolor/256x256/apps/platformer.png",
    "usr/share/man/man6/platformer.6.gz",
};
const char* kWorkDir = "usr/share/games/platformer/bin";

// The one finding the metainfo's validator may report, and only one older than AppStream 1.0,
// which does not know the developer tag that 1.0 asks for.
const char* const kOldValidatorFinding = "unknown-tag developer";
// The title the game gives its window, which GLFW makes its class too.
const char* const kWindowClass = "Game";

// The package check's own command that lists the files under a folder naming a path.
std::string filesNaming(const std::string& path, const fs::path& where) {
    return SOURCE_DIR "/scripts/files-naming " + shellQuoted(path) + " " + quoted(where);
}

// A validator's line that reports something, such as "  W: platformer:3: what", not its summary.
bool isFinding(const std::string& line) {
    const size_t start = line.find_first_not_of(' ');
    return start != std::string::npos && line.compare(start + 1, 2, ": ") == 0 &&
           std::string("EWIP").find(line[start]) != std::string::npos;
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.failure(), ""); }
    fs::path at(const std::string& path) const { return game.root() / path; }
    InstalledGame game;
};
} // namespace

TEST_F(InstalledTree, HoldsTheLauncherTheGameItsFilesAndTheDesktopEntryIconAndMetainfoOnly) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game.root())) {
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
        EXPECT_TRUE(fs::read_symlink(work / link).is_relative());
    }
    EXPECT_TRUE(fs::equivalent(work / "game", at("usr/lib/games/platformer/game")));
    for (const char* file :
         {"../shaders/shader.vert", "../shaders/shader.frag", "../art/player/playerAnim.png",
          "art/hostiles/enemyAnim1.png", "../art/terrain/dirt.png",
          "../art/background/CloudsBDayZefrondix.png", "../terrainFile/terrain.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(work / file)) << file;
    }
}

// Asked as the package check asks it, so a tree at /project is not named by the metainfo's
// </project_license>.
TEST_F(InstalledTree, NamesNeitherTheBuildNorTheSourceTree) {
    for (const char* file :
         {"usr/games/platformer", "usr/share/applications/" APPSTREAM_ID ".desktop",
          "usr/share/metainfo/" APPSTREAM_ID ".metainfo.xml"}) {
        for (const char* tree : {BUILD_DIR, SOURCE_DIR}) {
            const CommandRun naming = runCommand(filesNaming(tree, at(file)));
            EXPECT_EQ(naming.status, 1) << file << " names " << tree;
        }
    }
}

// A checkout may lie at /project, /src or /build, names that the installed files hold as parts of
// other words and paths; only the path itself, whole, counts.
TEST(FilesNaming, FindsAPathOnlyWhereItStandsWholeNotInsideAWordOrALongerPath) {
    struct NamingCase {
        const char* path;
        const char* text;
        bool named;
    };
    const std::vector<NamingCase> cases = {
        {"/project", "<project_license>MIT</project_license>", false},
        {"/project", "cd /projects/game", false},
        {"/project", "cd /home/me/project", false},
        {"/project", "cd /project.old", false},
        {"/project", "Exec=/project/build/bin/game", true},
        {"/project", "cd '/project'", true},
        {"/project", "root=/project", true},
        {"/project", "/project", true},
        {"/src", "see https://example.org/src/x and <src/>", false},
        {"/src", "\"/src/art\"", true},
        {"/build", "cmake --build /build-package", false},
        {"/build", "cmake --build /build", true},
        {"/a.b", "/aXb", false},
    };
    TempDirectory scratch("files-naming");
    ASSERT_FALSE(scratch.path().empty());
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.text);
        const fs::path file = scratch.path() / "text";
        std::ofstream(file, std::ios::binary) << "before\n" << c.text << "\nafter\n";
        const CommandRun naming = runCommand(filesNaming(c.path, file));
        EXPECT_EQ(naming.status, c.named ? 0 : 1) << printed(naming);
    }
}

// The desktop's own checkers, and what a menu shows: the game's own name, its icon, and a
// window class it can match the game's window by.
TEST_F(InstalledTree, DesktopEntryAndMetainfoPassTheirValidatorsAndNameTheGame) {
    const fs::path entryFile = at("usr/share/applications/" APPSTREAM_ID ".desktop");
    const CommandRun desktop = runCommand("desktop-file-validate " + quoted(entryFile));
    EXPECT_EQ(desktop.status, 0) << printed(desktop);
    EXPECT_EQ(printed(desktop), "");

    // The tree, not the file alone, so the metainfo's launchable is checked against the entry.
    const CommandRun appstream = runCommand(
        "appstreamcli validate-tree --no-net --pedantic --no-color " + quoted(game.root()));
    for (const std::string& line : appstream.lines) {
        EXPECT_FALSE(isFinding(line) && line.find(kOldValidatorFinding) == std::string::npos)
            << printed(appstream);
    }
    EXPECT_NE(printed(appstream).find("Validation"), std::string::npos) << printed(appstream);

    const DesktopEntry entry(entryFile);
    EXPECT_EQ(entry.value("Name"), "Platformer");
    EXPECT_EQ(entry.value("Icon"), "platformer");
    EXPECT_EQ(entry.value("Terminal"), "false");
    EXPECT_EQ(entry.value("StartupNotify"), "false");
    EXPECT_EQ(entry.value("StartupWMClass"), kWindowClass);
    const std::string metainfo = contentsOf(at("usr/share/metainfo/" APPSTREAM_ID ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" APPSTREAM_ID "</id>"), std::string::npos);
    EXPECT_NE(
        metainfo.find("<launchable type=\"desktop-id\">" APPSTREAM_ID ".desktop</launchable>"),
        std::string::npos);
    EXPECT_NE(metainfo.find("<url type=\"homepage\">" PUBLIC_URL "</url>"), std::string::npos);
    EXPECT_NE(metainfo.find("<name>Platformer</name>"), std::string::npos);
    EXPECT_NE(metainfo.find("<project_license>MIT</project_license>"), std::string::npos);
}

// A menu runs Exec as it stands, without the user's PATH, so it must name the launcher by the
// full path it was installed to: /usr/games in the system's tree, and in a user's own tree a
// path that holds a space and a quote, which the entry must quote to keep in one piece.
TEST(DesktopEntryExec, NamesTheInstalledLauncherByTheFullPathItWasInstalledTo) {
    for (const InstallPlace place : {InstallPlace::systemInDestdir, InstallPlace::homeFolder}) {
        InstalledGame game(place);
        ASSERT_EQ(game.failure(), "");
        SCOPED_TRACE(game.prefix().string());
        const std::vector<std::string> command = DesktopEntry(game.desktopEntry()).command();
        ASSERT_EQ(command.size(), 1u) << contentsOf(game.desktopEntry());
        EXPECT_EQ(command[0], (game.prefix() / "games/platformer").string());
        EXPECT_EQ(game.onThisMachine(command[0]), game.launcher());
        EXPECT_TRUE(fs::is_regular_file(game.launcher()));

        const CommandRun valid = runCommand("desktop-file-validate " + quoted(game.desktopEntry()));
        EXPECT_EQ(valid.status, 0) << printed(valid);
        EXPECT_EQ(printed(valid), "");
    }
}

// A user's own prefix: the command is in bin/ as well, a relative link to the launcher, so a
// PATH that holds ~/.local/bin finds it, and man finds the manual page from that PATH entry
// alone, with no MANPATH. Without a display the game's own start-up error shows it is the game
// that the command starts.
TEST(HomeInstall, TheCommandAndItsManualPageAreFoundFromBinOnThePath) {
    InstalledGame game(InstallPlace::homeFolder);
    ASSERT_EQ(game.failure(), "");
    const fs::path command = game.prefix() / "bin/platformer";
    ASSERT_TRUE(fs::is_symlink(command));
    EXPECT_TRUE(fs::read_symlink(command).is_relative());
    EXPECT_TRUE(fs::equivalent(command, game.launcher()));

    const std::string path = "env -i PATH=" + quoted(game.prefix() / "bin") + ":/usr/bin:/bin ";
    const CommandRun started = runCommand(path + "platformer");
    EXPECT_EQ(started.status, 1) << printed(started);
    ASSERT_EQ(started.lines.size(), 1u) << printed(started);
    EXPECT_EQ(started.lines[0].rfind("Failed to initialize GLFW: ", 0), 0u) << printed(started);

    const CommandRun manual = runCommand(path + "man -w platformer");
    EXPECT_EQ(manual.status, 0) << printed(manual);
    EXPECT_EQ(printed(manual), (game.prefix() / "share/man/man6/platformer.6.gz").string() + "\n");
}

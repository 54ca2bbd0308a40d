/*
 * Runs the install once, in the constructor, or adopts a tree that is already there; after that
 * the methods only join paths. The constructor settles the tree's place on this machine and the
 * prefix that installed files name. Trouble is kept as text and not thrown, so failure() has to be
 * read before the paths are used.
 */
#include "support/installedGame.h"

#include "support/commandRun.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {
const char* const homeFolder = "Jo's home";
} // namespace

InstalledGame::InstalledGame(InstallPlace place) : directory("installed-game") {
    if (const char* given = std::getenv("INSTALLED_GAME_ROOT")) {
        tree = given;
        if (!fs::is_directory(tree)) {
            problem = "INSTALLED_GAME_ROOT is no directory: " + tree.string();
        }
        return;
    }
    if (directory.path().empty()) {
        problem = "no temporary directory to install into";
        return;
    }
    std::string destdir;
    if (place == InstallPlace::systemInDestdir) {
        tree = directory.path();
        destdir = "DESTDIR=" + quoted(tree) + " ";
    } else {
        tree = "/";
        installPrefix = directory.path() / homeFolder / ".local";
    }
    const std::string command = destdir + shellQuoted(CMAKE_COMMAND) + " --install " +
                                shellQuoted(BUILD_DIR) + " --component game --prefix " +
                                quoted(installPrefix) + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        problem = "the install failed: " + command;
    }
}

fs::path InstalledGame::onThisMachine(const fs::path& installedPath) const {
    // relative_path() drops the leading slash, since joining an absolute path would discard the
    // tree: /usr/games under /tmp/x becomes /tmp/x/usr/games, and under / it stays /usr/games.
    return tree / installedPath.relative_path();
}

fs::path InstalledGame::launcher() const {
    return onThisMachine(installPrefix / "games/platformer");
}

fs::path InstalledGame::desktopEntry() const {
    return onThisMachine(installPrefix / "share/applications/" APPSTREAM_ID ".desktop");
}

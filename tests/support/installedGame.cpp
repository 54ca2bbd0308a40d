#include "support/installedGame.h"

#include <cstdlib>

namespace fs = std::filesystem;

InstalledGame::InstalledGame() : directory("installed-game") {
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
    tree = directory.path();
    const std::string command = "DESTDIR='" + tree.string() + "' '" CMAKE_COMMAND "' --install '" +
                                std::string(BUILD_DIR) + "' --prefix /usr > /dev/null";
    if (std::system(command.c_str()) != 0) {
        problem = "the install failed: " + command;
    }
}

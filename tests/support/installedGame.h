#pragma once

#include "support/testFiles.h"

#include <filesystem>
#include <string>

// Where `cmake --install` puts the game: the system's prefix, /usr, in a DESTDIR of its own; or
// a user's own ~/.local in a home folder made for it, whose name holds a space and a quote,
// installed in place with no DESTDIR, so every path in it is the one it was installed to.
enum class InstallPlace { systemInDestdir, homeFolder };

// The game as `cmake --install` lays it out, removed when it goes. When INSTALLED_GAME_ROOT
// names a directory, that tree, with prefix /usr, stands in for it wherever it was asked for:
// one installed before the tests ran, such as an unpacked package with the build tree moved away.
class InstalledGame {
public:
    explicit InstalledGame(InstallPlace place = InstallPlace::systemInDestdir);

    // Empty when the tree is there; otherwise what went wrong, in one line.
    const std::string& failure() const { return problem; }
    // What stands for / below the install: the DESTDIR, or / itself for an install in place.
    const std::filesystem::path& root() const { return tree; }
    // The prefix the tree was installed for, as the installed files name it.
    const std::filesystem::path& prefix() const { return installPrefix; }
    // Where a path the installed files name lies on this machine.
    std::filesystem::path onThisMachine(const std::filesystem::path& installedPath) const;
    std::filesystem::path launcher() const;
    std::filesystem::path desktopEntry() const;

private:
    TempDirectory directory;
    std::filesystem::path tree;
    std::filesystem::path installPrefix = "/usr";
    std::string problem;
};

#pragma once

#include "support/testFiles.h"

#include <filesystem>
#include <string>

// The game as `cmake --install` lays it out, installed with prefix /usr into a DESTDIR of its
// own, removed when it goes. When INSTALLED_GAME_ROOT names a directory, that tree stands in
// for it instead: one installed before the tests ran, such as an unpacked package with the
// build tree moved away.
class InstalledGame {
public:
    InstalledGame();

    // Empty when the tree is there; otherwise what went wrong, in one line.
    const std::string& failure() const { return problem; }
    // The DESTDIR: every installed path lies below it, under usr/.
    const std::filesystem::path& root() const { return tree; }
    std::filesystem::path launcher() const { return tree / "usr/games/platformer"; }

private:
    TempDirectory directory;
    std::filesystem::path tree;
    std::string problem;
};

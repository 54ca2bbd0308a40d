#pragma once

#include "support/testFiles.h"

#include <filesystem>
#include <string>

// A private copy of the build's run-time tree, laid out as the game expects around its bin/
// directory, for a test that changes one of the game's files. Removed when it goes.
class RuntimeTreeCopy {
public:
    RuntimeTreeCopy();

    std::filesystem::path bin() const { return directory.path() / "bin"; }
    // A path as the game writes it, relative to bin/.
    std::filesystem::path file(const std::string& gamePath) const { return bin() / gamePath; }

private:
    TempDirectory directory;
};

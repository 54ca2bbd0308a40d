/*
 * Copies the folders the game reads out of the build tree into a temporary directory, throwing
 * when there is none or a copy fails.
 */
#include "support/runtimeTreeCopy.h"

#include <stdexcept>

namespace fs = std::filesystem;

RuntimeTreeCopy::RuntimeTreeCopy() : directory("game-tree") {
    if (directory.path().empty()) {
        throw std::runtime_error("no temporary directory for a copy of the run-time tree");
    }
    const fs::path& root = directory.path();
    const fs::path build(BUILD_DIR);
    for (const char* dir : {"shaders", "art", "terrainFile"}) {
        fs::copy(build / dir, root / dir, fs::copy_options::recursive);
    }
    // The copy below creates only the last folder of its target, so bin/art must exist first.
    fs::create_directories(root / "bin/art");
    fs::copy(build / "bin/art/hostiles", root / "bin/art/hostiles", fs::copy_options::recursive);
}

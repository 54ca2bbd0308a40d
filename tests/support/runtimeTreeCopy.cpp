#include "support/runtimeTreeCopy.h"

#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

RuntimeTreeCopy::RuntimeTreeCopy() {
    std::string pattern = (fs::temp_directory_path() / "game-tree-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary directory for a copy of the run-time tree");
    }
    root = pattern;
    const fs::path build(BUILD_DIR);
    for (const char* dir : {"shaders", "art", "terrainFile"}) {
        fs::copy(build / dir, root / dir, fs::copy_options::recursive);
    }
    fs::create_directories(root / "bin/art");
    fs::copy(build / "bin/art/hostiles", root / "bin/art/hostiles", fs::copy_options::recursive);
}

RuntimeTreeCopy::~RuntimeTreeCopy() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

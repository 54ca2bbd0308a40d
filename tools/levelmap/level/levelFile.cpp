/*
 * Loads a level's grid from disk, putting a failure's reason in the result's error, and finds rows
 * of uneven width.
 */
#include "levelFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

LevelFile readLevelFile(const std::string& path) {
    LevelFile level;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        level.error = path + ": no such file";
        return level;
    }
    // Tested before opening, since on some platforms a stream opens a directory without failing.
    if (fs::is_directory(status)) {
        level.error = path + ": is a directory, not a level file";
        return level;
    }
    std::ifstream in(path);
    if (!in) {
        level.error = path + ": cannot be read";
        return level;
    }
    level.grid = parseTileCodes(in);
    if (level.grid.empty() || level.grid.front().empty()) {
        level.error = path + ": no tile codes on its first line, so it is no level";
        level.grid.clear();
    }
    return level;
}

// Row 0 sets the width, so widths 5, 5, 4 give 2; an empty or one-row grid gives -1.
int firstRaggedRow(const TileGrid& grid) {
    for (size_t row = 1; row < grid.size(); ++row) {
        if (grid[row].size() != grid.front().size()) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

#include "levelFile.h"

#include "files/textFile.h"
#include "tiled/importLimits.h"

#include <algorithm>
#include <sstream>

LevelFile readLevelFile(const std::string& path) {
    LevelFile level;
    std::string text;
    const std::string unreadable =
        readTextFile(path, ImportLimits::mostLevelBytes, "a level of the largest size takes", text);
    if (!unreadable.empty()) {
        level.error = path + ": " + unreadable;
        return level;
    }
    // The first row sets the width, as the game reads it, and every line is a row: the size is
    // known before the rows are built, each of which costs its own memory even when empty.
    std::istringstream firstLine(text.substr(0, text.find('\n')));
    const TileGrid first = parseTileCodes(firstLine);
    if (first.empty() || first.front().empty()) {
        level.error = path + ": no tile codes on its first line, so it is no level";
        return level;
    }
    const long long width = static_cast<long long>(first.front().size());
    const long long height =
        std::count(text.begin(), text.end(), '\n') + (text.back() == '\n' ? 0 : 1);
    // Each side is at most the file's bytes, so the product cannot overflow.
    if (width * height > ImportLimits::mostTiles) {
        level.error = path + ": a level of " + std::to_string(width) + " x " +
                      std::to_string(height) + " tiles, more than the " +
                      std::to_string(ImportLimits::mostTiles) + " tiles a level may hold";
        return level;
    }
    std::istringstream in(std::move(text));
    level.grid = parseTileCodes(in);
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

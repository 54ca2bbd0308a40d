#include "autoTileCommand.h"

#include "files/outputFile.h"
#include "level/autoTile.h"
#include "level/levelFile.h"
#include "level/levelWriter.h"
#include "toolStatus.h"

#include <iostream>

namespace {
// Walks the shape of before and indexes after with it, so after needs at least as many rows and
// columns; autoTile's result has its input's shape.
size_t changedBlocks(const TileGrid& before, const TileGrid& after) {
    size_t changed = 0;
    for (size_t row = 0; row < before.size(); ++row) {
        for (size_t column = 0; column < before[row].size(); ++column) {
            changed += before[row][column] != after[row][column] ? 1 : 0;
        }
    }
    return changed;
}
} // namespace

int autoTileLevelFile(const std::string& levelPath) {
    // Looked up before it is read, so the file written is the file read whatever the path
    // names meanwhile.
    const OutputFile output(levelPath);
    const LevelFile level = readLevelFile(levelPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const TileGrid tiled = autoTile(level.grid);
    const size_t changed = changedBlocks(level.grid, tiled);
    // A level the rules already agree with keeps its bytes, whatever its spacing.
    if (changed > 0) {
        const std::string why = output.replace(formatLevel(tiled));
        if (!why.empty()) {
            return unusableBecause(why);
        }
    }
    std::cout << levelPath << ": " << changed << (changed == 1 ? " block" : " blocks") << " changed"
              << std::endl;
    return ToolStatus::fine;
}

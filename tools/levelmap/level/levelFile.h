#pragma once

#include "world.h"

#include <string>

// A level file as the game would read it, or the one line that says why it is no level at all.
struct LevelFile {
    TileGrid grid;
    std::string error; // empty when the file holds a level
};

// Reads with the game's own parser. A path that is missing, not a plain file (a folder, a FIFO,
// a device), unreadable or larger than ImportLimits::mostLevelBytes is no level, and neither is a
// file whose first line holds no tile code: the first line sets the width, so the game would
// build nothing from it. A level of more than ImportLimits::mostTiles tiles, the most the import
// takes back from Tiled, is refused too, so every level the tool reads is one it can export.
LevelFile readLevelFile(const std::string& path);

// The first row whose code count differs from the first row's, or -1 when all agree. The game
// reads the missing codes of a short row as empty space and drops the extra codes of a long one.
int firstRaggedRow(const TileGrid& grid);

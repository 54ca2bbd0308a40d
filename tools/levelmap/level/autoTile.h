#pragma once

#include "world.h"

#include <cstddef>
#include <vector>

// Rewrites every block's code from its neighbours, so that a designer can paint with any dirt or
// stone tile, or any piece of a platform, and get the grass, edges, corners and platform ends
// of terrainFile/TILES.md. A designer's rock or bone in plain dirt, and flowers or the other drip
// pattern in a grass surface, are kept where the rules give that look.
//
// The grid is read as the game reads it: the first row sets the width, the missing codes of a
// short row are empty space, and everything outside the grid is open air. The result has the
// grid's shape; codes past the width, which the game never reads, and codes outside the dirt,
// stone and platform families are left as they are.
TileGrid autoTile(const TileGrid& grid);

// The look autoTile gives the block at (row, column) of the grid, on its own.
unsigned int autoTileLook(const TileGrid& grid, size_t row, size_t column);

// What the rules tell apart, for tools that carry them into another editor: each family's codes,
// any of which a block may be painted with. Every other code, empty space and the outside of the
// level are open air to the rules, and a block of such a code keeps it.
std::vector<std::vector<unsigned int>> autoTileFamilies();

// A designer's variant of a look, which a block painted with it keeps where the rules give that
// look; anywhere else it takes the rules' look.
struct AutoTileVariant {
    unsigned int look, variant;
};
std::vector<AutoTileVariant> autoTileVariants();

#pragma once

#include "world.h"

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

#pragma once

#include "level/levelFile.h"
#include "tiledMap.h"

#include <string>

// A level and a Tiled map of it, both ways: tile local id k is code k, global id code + 1 through
// the terrain sheet as the map's first tileset, and 0 empty in both.

// The map of a level as the game reads it: the first row's width, short rows filled with empty
// space, long ones cut. error names the first code the sheet has no tile for; the map is then
// empty.
struct LevelAsMap {
    MapForTiled map;
    std::string error;
};
LevelAsMap mapOfLevel(const TileGrid& grid, const std::string& tilesetPath);

// The level a map file holds, read as Tiled 1.8 reads the map: each global id goes to its tileset
// as Tiled resolves it, and a tile k of any copy of the terrain sheet is code k. Otherwise one line
// (the path first, control characters escaped) saying why taking it would lose or change
// something: not a map, larger than the import takes, infinite, not orthogonal, not exactly one
// tile layer covering the map, no terrain sheet, or a cell that is flipped, from another tileset,
// or past the sheet. Never throws.
LevelFile levelOfMap(const std::string& path);

#pragma once

#include "level/levelFile.h"
#include "mapToWrite.h"
#include "tiledMap.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

// A level and a Tiled map of it, both ways: tile local id k is code k, global id code + 1 through
// the terrain sheet as the map's first tileset, and 0 empty in both.

// The object layers the export writes, by name. The starts layer marks the game's fixed starts
// and is checked, never read back; the designer's layer may hold objects of their own (a place to
// play from), which readTiledMap gives in TiledMap::objectLayers; the route layer shows the way
// the check found through the level, and is passed over. All are known to the import, so none is
// named as ignored.
namespace TiledLevelLayers {
inline const char* const terrain = "terrain";
inline const char* const starts = "starts (fixed in the game, not read back)";
inline const char* const playFromHere = "play from here";
inline const char* const route = "route the check found";
} // namespace TiledLevelLayers

// The boxes the starts layer holds, in map px: the player's sprite, its collision box and the
// enemy's sprite where the game starts them, each named with its size in world px.
std::vector<MapBox> startMarkers();

// The map of a level as the game reads it: the first row's width, short rows filled with empty
// space, long ones cut, drawn with the tileset at tilesetPath (relative to the map's folder).
// Above the terrain, the starts layer (locked), then the "play from here" layer holding the
// markers carried over from an earlier map (at their place on the map: that layer has no offset;
// a tile object as the rectangle it covered), and, when a route is given, the route layer
// (locked) on top. error names the first code the sheet has no tile for; the map is then empty.
struct LevelAsMap {
    MapToWrite map;
    std::string error;
};
LevelAsMap mapOfLevel(const TileGrid& grid, const std::string& tilesetPath,
                      const std::vector<TiledObject>& markersCarriedOver = {},
                      const std::optional<std::vector<MapObjectToWrite>>& route = std::nullopt);

// The level a map file holds, read as Tiled 1.8 reads the map: each global id goes to its tileset
// as Tiled resolves it, and a tile k of any copy of the terrain sheet is code k. Otherwise one line
// (the path first, control characters escaped) saying why taking it would lose or change
// something: not a map, larger than the import takes, infinite, not orthogonal, not exactly one
// tile layer covering the map, no terrain sheet, a cell that is flipped, from another tileset, or
// past the sheet, or start markers no longer as the export wrote them (see startsCheck.h).
// Never throws.
//
// The level with the map's object layers (those in groups too) for a command that reads places
// off the map as well, so the file is read once; none when the level is refused. A level taken
// from a map with object layers the level has no place for comes with a notice, one line naming
// a few of them, for the command to give once it knows it succeeds: a refusal is one line alone.
struct LevelOfMap {
    LevelFile level;
    std::vector<TiledObjectLayer> objectLayers;
    std::string notice; // empty, or the line, "levelmap: " first
};
LevelOfMap levelAndObjectsOfMap(const std::string& path);

// The level alone, its notice written to notices (standard error unless another stream or none
// is given) as soon as it is read: for a caller with nothing left to refuse.
LevelFile levelOfMap(const std::string& path, std::ostream* notices = &std::cerr);

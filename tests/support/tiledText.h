#pragma once

#include <string>

// Tiled maps written by hand, for the tests that hand the tool what it did not write itself:
// one builder for each of Tiled's two formats, each giving a 3 x 2 map of the staged terrain
// sheet unless told otherwise, and the pieces to build others from. Every piece is plain text,
// so a test can put anything around or inside it.

// The staged terrain tileset as an absolute path; the tests run from the build's bin/.
std::string terrainTilesetPath();

// The 3 x 2 level the maps hold unless told otherwise, in Tiled's global ids, each one more than
// the level's code: the level 10 11 12 / 0 0 9.
extern const char* const smallLevelIds;

// ---- Tiled's XML (.tmx) ---------------------------------------------------------------------
extern const char* const tmxDeclaration; // <?xml ...?> and its line end
extern const char* const tmxOrthogonal;  // the orientation and infinite attributes of the map
extern const char* const tmxSmallSize;   // width="3" height="2"

// A <map> of 16 px tiles holding inside, behind prolog.
std::string tmxMap(const std::string& inside, const std::string& size = tmxSmallSize,
                   const std::string& kind = tmxOrthogonal,
                   const std::string& prolog = tmxDeclaration);
// The staged terrain tileset, by reference.
std::string tmxTerrainTileset(int firstGid = 1);
// A 3 x 2 tile layer of CSV data.
std::string tmxLayer(const std::string& csv = smallLevelIds, const std::string& name = "terrain");
// A tileset embedded in the map: a sheet of tileCount tiles in ten columns, or with no image a
// collection (empty when tileCount is 0, as Tiled saves one).
std::string tmxTileset(const std::string& name, int firstGid, int tileCount,
                       const std::string& image, int tilePixels = 16);
// The terrain tileset and the small level's layer, then more.
std::string tmxTerrainMap(const std::string& more = "", const std::string& prolog = tmxDeclaration);

// ---- Tiled's JSON (.tmj, .json) -------------------------------------------------------------
extern const char* const tmjSmallSize; // "width":3,"height":2

std::string tmjTerrainTileset(int firstGid = 1);
// A map of 16 px tiles: its layers' list, its further root fields (each after a comma) and its
// tilesets' list.
std::string tmjMap(const std::string& layers, const std::string& fields = "",
                   const std::string& size = tmjSmallSize,
                   const std::string& tilesets = tmjTerrainTileset());
// A 3 x 2 tile layer named terrain: these fields after its size (each ended by a comma), then
// its data.
std::string tmjLayer(const std::string& fields = "",
                     const std::string& data = std::string("[") + smallLevelIds + "]");
std::string tmjObjectLayer(const std::string& name, const std::string& objects);

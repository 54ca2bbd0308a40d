#pragma once

#include "tiledMap.h"

#include <string>

// Tiled's files read by their content, whatever their names: Tiled itself goes by the extension,
// but a map saved under another name still holds the level.

// Reads a map in either format; its external tilesets are found relative to it.
TiledMap readTiledMap(const std::string& path);

// Reads a tileset file (.tsx, .tsj or .json).
TiledTileset readTilesetFile(const std::string& path);

// Empty when the tileset file is the terrain sheet's, as every map the tool writes uses it;
// otherwise one line, the path first, saying why not.
std::string whyNotTheTerrainTileset(const std::string& tilesetPath);

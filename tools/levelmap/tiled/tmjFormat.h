#pragma once

#include "mapToWrite.h"
#include "tiledMap.h"

#include <string>

// Tiled's JSON: a map (.tmj, .json) whose external tilesets come through readExternal, or a tileset
// (.tsj, .json).
TiledMap parseTmj(const std::string& text, const ExternalTilesetReader& readExternal);
TiledTileset parseTsj(const std::string& text);

// The whole file of a map the level tool writes, with an array.
std::string tmjText(const MapToWrite& map);

#pragma once

#include "mapToWrite.h"
#include "tiledMap.h"

#include <string>

// Tiled's XML: a map (.tmx) whose external tilesets come through readExternal, or a tileset (.tsx).
TiledMap parseTmx(const std::string& text, const ExternalTilesetReader& readExternal);
TiledTileset parseTsx(const std::string& text);

// The whole file of a map the level tool writes, with CSV layer data.
std::string tmxText(const MapToWrite& map);

#pragma once

#include "tiledMap.h"

#include <filesystem>
#include <string>

// Tiled's XML: a map (.tmx) whose external tilesets are found from folder, or a tileset (.tsx).
TiledMap parseTmx(const std::string& text, const std::filesystem::path& folder);
TiledTileset parseTsx(const std::string& text);

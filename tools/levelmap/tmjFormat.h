#pragma once

#include "tiledMap.h"

#include <filesystem>
#include <string>

// Tiled's JSON: a map (.tmj, .json) whose external tilesets are found from folder, or a tileset
// (.tsj, .json).
TiledMap parseTmj(const std::string& text, const std::filesystem::path& folder);
TiledTileset parseTsj(const std::string& text);

#pragma once

#include <string>

// What a Tiled tileset says about its tiles, as far as telling the terrain sheet from any other.
struct TilesetShape {
    std::string name;
    int tileWidth = 0, tileHeight = 0; // px
    int columns = 0, tileCount = 0;
    std::string image; // the sheet's path as the tileset names it; empty for a set of images
};

// The terrain sheet the game draws from: tile k of it is the cell the game shows for code k.
namespace TerrainSheet {
constexpr int tilePixels = 16;
constexpr int columns = 10;
constexpr int tileCount = 100; // codes 0 to 99
inline const char* const imageName = "dirt.png";
} // namespace TerrainSheet

// Empty when the tileset is the terrain sheet; otherwise what differs, as the end of a sentence
// ("its tiles are 32 x 32 px, not 16 x 16").
std::string unlikeTerrainSheet(const TilesetShape& tileset);

/*
 * Tells the terrain sheet from other tilesets by image name, tile size and grid, returning the
 * first difference found; the tileset's own name is not compared.
 */
#include "terrainTileset.h"

#include <filesystem>

std::string unlikeTerrainSheet(const TilesetShape& tileset) {
    using namespace TerrainSheet;
    // Checked first, since an empty path would otherwise be reported below as a wrong image with a
    // blank name.
    if (tileset.image.empty()) {
        return "it is a collection of images, not one sheet";
    }
    // Only the last part of the path counts, so "../art/dirt.png" matches from any folder.
    const std::string file = std::filesystem::path(tileset.image).filename().string();
    if (file != imageName) {
        return "its image is " + file + ", not " + imageName;
    }
    if (tileset.tileWidth != tilePixels || tileset.tileHeight != tilePixels) {
        return "its tiles are " + std::to_string(tileset.tileWidth) + " x " +
               std::to_string(tileset.tileHeight) + " px, not " + std::to_string(tilePixels) +
               " x " + std::to_string(tilePixels);
    }
    if (tileset.columns != columns || tileset.tileCount != tileCount) {
        return "it has " + std::to_string(tileset.tileCount) + " tiles in " +
               std::to_string(tileset.columns) + " columns, not " + std::to_string(tileCount) +
               " in " + std::to_string(columns);
    }
    return std::string();
}

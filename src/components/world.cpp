#include "world.h"

#include "logic/resourceManager.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {
// Neighbouring blocks in a row overlap by 1 % of their width, which hides seams between tiles.
// Multiplied in double: in float, far columns would land a rounding step away from where the
// level has always put them.
constexpr double columnSpacing = 0.99;

std::vector<unsigned int> parseRow(const std::string& line) {
    std::istringstream codes(line);
    std::vector<unsigned int> row;
    unsigned int code = 0;
    // Extraction into an unsigned type takes "-1" and wraps it to the largest code. A minus sign
    // cannot start a tile code, so it ends the row like any other stray character.
    while ((codes >> std::ws).peek() != '-' && codes >> code) {
        row.push_back(code);
    }
    return row;
}

// A cell holds a block when it lies within the first row's width and its code is not 0; cells
// past the end of a short row, or outside the grid, are empty space.
bool holdsBlock(const TileGrid& grid, size_t columns, long row, long column) {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= grid.size() ||
        static_cast<size_t>(column) >= columns) {
        return false;
    }
    const std::vector<unsigned int>& codes = grid[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < codes.size() && codes[static_cast<size_t>(column)] != 0;
}

unsigned int buriedFacesAt(const TileGrid& grid, size_t columns, size_t row, size_t column) {
    const long y = static_cast<long>(row);
    const long x = static_cast<long>(column);
    unsigned int faces = BlockFace::None;
    faces |= holdsBlock(grid, columns, y - 1, x) ? BlockFace::Top : 0u;
    faces |= holdsBlock(grid, columns, y + 1, x) ? BlockFace::Bottom : 0u;
    faces |= holdsBlock(grid, columns, y, x - 1) ? BlockFace::Left : 0u;
    faces |= holdsBlock(grid, columns, y, x + 1) ? BlockFace::Right : 0u;
    return faces;
}
} // namespace

TileGrid parseTileCodes(std::istream& in) {
    TileGrid grid;
    std::string line;
    while (std::getline(in, line)) {
        grid.push_back(parseRow(line));
    }
    return grid;
}

World::World(const char* file, glm::vec2 blockSize)
    : Sprite(ResourceManager::LoadTexture("../art/terrain/dirt.png", "dirtSheet")),
      blocksize(blockSize) {
    // A missing file reads as an empty one: a world without blocks.
    std::ifstream in(file);
    tileData = parseTileCodes(in);

    if (tileData.empty()) {
        return;
    }
    // The first row sets the width. A shorter row is not read past its end: its missing codes
    // count as empty space.
    const size_t columns = tileData.front().size();
    for (size_t y = 0; y < tileData.size(); ++y) {
        const std::vector<unsigned int>& row = tileData[y];
        for (size_t x = 0; x < columns && x < row.size(); ++x) {
            if (row[x] == 0) {
                continue;
            }
            glm::vec2 position(static_cast<float>(blocksize.x * x * columnSpacing),
                               blocksize.y * y);
            Object* block = new Object(Sprite, position, blocksize, static_cast<int>(row[x]));
            block->buriedFaces = buriedFacesAt(tileData, columns, y, x);
            objects.push_back(block);
        }
    }
}

void World::drawWorld(SpriteRenderer& renderer) {
    for (Object* object : objects) {
        object->drawObject(renderer);
    }
}

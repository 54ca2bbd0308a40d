#include "world.h"

#include "logic/resourceManager.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {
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

// A cell holds a block when it lies within the grid and the first row's width and its code is not
// 0; cells past the end of a short row are empty space. A neighbour's index one before the first
// row or column wraps round to the largest size_t, which lies outside the grid too.
bool holdsBlock(const TileGrid& grid, size_t columns, size_t row, size_t column) {
    return row < grid.size() && column < columns && column < grid[row].size() &&
           grid[row][column] != 0;
}

unsigned int buriedFacesAt(const TileGrid& grid, size_t columns, size_t row, size_t column) {
    unsigned int faces = BlockFace::None;
    faces |= holdsBlock(grid, columns, row - 1, column) ? BlockFace::Top : 0u;
    faces |= holdsBlock(grid, columns, row + 1, column) ? BlockFace::Bottom : 0u;
    faces |= holdsBlock(grid, columns, row, column - 1) ? BlockFace::Left : 0u;
    faces |= holdsBlock(grid, columns, row, column + 1) ? BlockFace::Right : 0u;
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
        for (size_t x = 0; x < columns && x < tileData[y].size(); ++x) {
            if (!holdsBlock(tileData, columns, y, x)) {
                continue;
            }
            glm::vec2 position(static_cast<float>(blocksize.x * x * World::columnSpacing),
                               blocksize.y * y);
            Object* block =
                new Object(Sprite, position, blocksize, static_cast<int>(tileData[y][x]));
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

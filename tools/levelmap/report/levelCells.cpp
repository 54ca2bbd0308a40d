#include "levelCells.h"

#include <cmath>

LevelCells::LevelCells(const World& world)
    : grid(world.tileData), width(world.tileData.empty() ? 0 : world.tileData.front().size()),
      pitch(world.blocksize.x * World::columnSpacing), block(world.blocksize) {}

bool LevelCells::solid(int row, int column) const {
    if (row < 0 || column < 0 || row >= rows() || column >= columns()) {
        return false;
    }
    const std::vector<unsigned int>& line = grid[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < line.size() && line[static_cast<size_t>(column)] != 0;
}

int LevelCells::columnAt(float x) const {
    return static_cast<int>(std::floor(x / pitch));
}

int LevelCells::rowAt(float y) const {
    return static_cast<int>(std::floor(y / block.y));
}

/*
 * Converts world px to grid cells, tells which cells hold blocks, and words cell names for the
 * report. The constructor takes pitch and block size from the world; solid reads the world's own
 * grid, whose first line sets the width.
 */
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
    // Floor and not a bare cast: x = -1 must give column -1, which solid reads as open, not column
    // 0.
    return static_cast<int>(std::floor(x / pitch));
}

int LevelCells::rowAt(float y) const {
    return static_cast<int>(std::floor(y / block.y));
}

std::string cellName(int row, int column) {
    return "x " + std::to_string(column) + ", y " + std::to_string(row) + " (line " +
           std::to_string(row + 1) + ", column " + std::to_string(column + 1) + ")";
}

std::string rowName(int row) {
    return "y " + std::to_string(row) + " (line " + std::to_string(row + 1) + ")";
}

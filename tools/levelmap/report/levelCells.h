#pragma once

#include "world.h"

#include <glm/glm.hpp>

#include <string>

// The level's grid laid over the world: where each line and column lies in world px, and which
// cells hold blocks, as the world placed them. Columns sit a little closer than a block apart.
class LevelCells {
public:
    // Keeps a reference to the world's grid: the world must outlive this.
    explicit LevelCells(const World& world);

    int rows() const { return static_cast<int>(grid.size()); }
    int columns() const { return static_cast<int>(width); }
    // Every cell outside the grid is open, as is a cell past the end of a short line.
    bool solid(int row, int column) const;

    int columnAt(float x) const;
    int rowAt(float y) const;
    float left(int column) const { return static_cast<float>(column * pitch); }
    float right(int column) const { return left(column) + block.x; }
    float top(int row) const { return static_cast<float>(row) * block.y; }
    float bottom(int row) const { return top(row + 1); }
    // World px from one column to the next, and from one line to the next.
    glm::vec2 spacing() const { return {static_cast<float>(pitch), block.y}; }

private:
    const TileGrid& grid;
    size_t width;
    double pitch;
    glm::vec2 block;
};

// "x 40, y 45 (line 46, column 41)": a cell as Tiled's status bar shows it on the exported map,
// counted from 0 (one map row a line of the level, one map column a code), then as a text editor
// shows it in the level file, counted from 1. Every place the report names is written this way.
std::string cellName(int row, int column);
// "y 45 (line 46)": a whole row, the same two ways.
std::string rowName(int row);

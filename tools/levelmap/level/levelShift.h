#pragma once

#include "world.h"

// A level moved under the player's fixed start, so that a play-through begins at another place
// of it. The game starts the player at one place in the world and has no say in where; moving
// the level instead keeps the game as it is.

// The cell of the level that holds the player's feet at the start, 0-based as Tiled counts.
struct LevelCell {
    int column, row;
};
LevelCell startCell();

// The grid moved so that the given cell lands in the start cell: rows and columns before it are
// dropped, or empty ones put before the level where it lies nearer the top or the left than the
// start. What lies after the cell is kept whole. The cell must lie within the grid's width (the
// first row's) and rows.
TileGrid shiftedToStart(const TileGrid& grid, LevelCell cell);

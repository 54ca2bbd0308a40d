#pragma once

#include "world.h"

#include <vector>

// A level moved under the player's fixed start, so that a play-through begins at another place
// of it. The game starts the player at one place in the world and has no say in where; moving
// the level instead keeps the game as it is. The level moves by whole cells, so a place in it is
// brought to the player only as near as the cells allow.

// The cell of the level that holds the player's feet at the start, 0-based as Tiled counts.
struct LevelCell {
    int column, row;
};
LevelCell startCell();

// A place in the level counted in cells from its top left corner, as a fraction where it falls
// inside one: the x of a column's left edge is a whole number, whatever the spacing of columns.
struct CellPlace {
    double column, row;
};

// Where the player's feet (the middle of its box's bottom edge) stand at the start when the given
// cell is moved to the start cell, in cells of the level before the move.
CellPlace feetWhenShifted(LevelCell cell);

// The cells whose move to the start stands the feet nearest the place: of the columns and the
// rows that put them either side of it, the four pairs, nearest first. Any of them may lie off
// the level.
std::vector<LevelCell> shiftsAround(CellPlace place);

// The grid moved so that the given cell lands in the start cell: rows and columns before it are
// dropped, or empty ones put before the level where it lies nearer the top or the left than the
// start. What lies after the cell is kept whole. The cell must lie within the grid's width (the
// first row's) and rows, or a cell past them.
TileGrid shiftedToStart(const TileGrid& grid, LevelCell cell);

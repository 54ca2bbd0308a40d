/*
 * Finds which whole-cell move of a level brings a chosen place under the player's fixed start, and
 * makes that move. Positions are measured from the start's feet, worked out from SceneStart's
 * sizes. shiftsAround ranks candidate cells by where feetWhenShifted says each would stand the
 * feet, and shiftedToStart builds the grid for one cell.
 */
#include "levelShift.h"

#include "sceneStart.h"

#include <algorithm>
#include <cmath>

namespace {
// The feet at the start, in cells from the level's top left corner.
CellPlace startFeet() {
    return {(SceneStart::playerStart.x + SceneStart::playerSize.x / 2.0) /
                (SceneStart::blockSize.x * World::columnSpacing),
            (SceneStart::playerStart.y + SceneStart::playerSize.y) /
                double(SceneStart::blockSize.y)};
}
} // namespace

LevelCell startCell() {
    const CellPlace feet = startFeet();
    // The feet stand on the bottom edge of their cell, not in the cell below.
    return {int(std::floor(feet.column)), int(std::ceil(feet.row)) - 1};
}

CellPlace feetWhenShifted(LevelCell cell) {
    const CellPlace feet = startFeet();
    const LevelCell start = startCell();
    return {cell.column + feet.column - start.column, cell.row + feet.row - start.row};
}

std::vector<LevelCell> shiftsAround(CellPlace place) {
    // For cell 0, 0 this is the feet's offset inside their cell. With an offset of 0.5, a place at
    // column 7.2 gives floor(6.7) = 6, so columns 6 and 7 stand the feet at 6.5 and 7.5.
    const CellPlace inStart = feetWhenShifted({0, 0});
    const int column = int(std::floor(place.column - inStart.column));
    const int row = int(std::floor(place.row - inStart.row));
    std::vector<LevelCell> cells = {
        {column, row}, {column + 1, row}, {column, row + 1}, {column + 1, row + 1}};
    auto distance = [&](LevelCell cell) {
        const CellPlace feet = feetWhenShifted(cell);
        return std::hypot(feet.column - place.column, feet.row - place.row);
    };
    std::stable_sort(cells.begin(), cells.end(),
                     [&](LevelCell a, LevelCell b) { return distance(a) < distance(b); });
    return cells;
}

TileGrid shiftedToStart(const TileGrid& grid, LevelCell cell) {
    const LevelCell start = startCell();
    // Negative where the cell lies before the start: with the start at column 3, cell column 1
    // gives -2, which puts two empty columns in front.
    const int columnsDropped = cell.column - start.column, rowsDropped = cell.row - start.row;
    const int width = grid.empty() ? 0 : int(grid.front().size());
    const int shiftedWidth = width - columnsDropped, shiftedHeight = int(grid.size()) - rowsDropped;
    TileGrid shifted(shiftedHeight, std::vector<unsigned int>(shiftedWidth, 0));
    for (int row = 0; row < shiftedHeight; ++row) {
        const int from = row + rowsDropped;
        if (from < 0) {
            continue;
        }
        const std::vector<unsigned int>& source = grid[from];
        for (int column = 0; column < shiftedWidth; ++column) {
            const int fromColumn = column + columnsDropped;
            // A row shorter than the first keeps 0 for its missing codes.
            if (fromColumn >= 0 && fromColumn < int(source.size())) {
                shifted[row][column] = source[fromColumn];
            }
        }
    }
    return shifted;
}

/*
 * Moves a level by whole cells so that a chosen cell comes to lie where the player starts. The
 * start position in world units is first turned into a cell, and the difference between the two
 * cells is the one offset used for each lookup.
 */
#include "levelShift.h"

#include "sceneStart.h"

#include <cmath>

LevelCell startCell() {
    const double feetX = SceneStart::playerStart.x + SceneStart::playerSize.x / 2.0;
    const double feetY = SceneStart::playerStart.y + SceneStart::playerSize.y;
    // The feet stand on the bottom edge of their cell, not in the cell below.
    return {int(std::floor(feetX / (SceneStart::blockSize.x * World::columnSpacing))),
            int(std::ceil(feetY / SceneStart::blockSize.y)) - 1};
}

TileGrid shiftedToStart(const TileGrid& grid, LevelCell cell) {
    const LevelCell start = startCell();
    // Positive drops cells, negative puts empty ones first: with the start at column 3, row 10,
    // the cell (50, 8) drops 47 columns and gives -2 rows, so two empty rows come first.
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
            // A row shorter than the first one leaves the rest of its cells 0.
            if (fromColumn >= 0 && fromColumn < int(source.size())) {
                shifted[row][column] = source[fromColumn];
            }
        }
    }
    return shifted;
}

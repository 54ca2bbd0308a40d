// Playing from a chosen place moves the level under the player's fixed start: the chosen cell
// lands in the start cell, what lies after it is kept whole, and the rows and columns before it
// are dropped or padded with empty space.
#include "level/levelShift.h"
#include "sceneStart.h"

#include <gtest/gtest.h>

namespace {
// A grid whose every cell tells where it came from: row * 1000 + column + 1.
TileGrid numbered(int width, int height) {
    TileGrid grid(height, std::vector<unsigned int>(width));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            grid[row][column] = unsigned(row * 1000 + column + 1);
        }
    }
    return grid;
}
} // namespace

TEST(LevelShift, TheStartCellHoldsThePlayersFeet) {
    const LevelCell start = startCell();
    const double feetX = SceneStart::playerStart.x + SceneStart::playerSize.x / 2.0;
    const double feetY = SceneStart::playerStart.y + SceneStart::playerSize.y;
    const double cellWidth = SceneStart::blockSize.x * World::columnSpacing;
    EXPECT_LE(start.column * cellWidth, feetX);
    EXPECT_GT((start.column + 1) * cellWidth, feetX);
    // The feet rest on the cell's bottom edge or above it, not in the cell below.
    EXPECT_LT(start.row * SceneStart::blockSize.y, feetY);
    EXPECT_GE((start.row + 1) * SceneStart::blockSize.y, feetY);
}

TEST(LevelShift, TheChosenCellLandsInTheStartCellWithAllAfterItKept) {
    const LevelCell start = startCell();
    const int width = 2 * start.column + 10, height = 2 * start.row + 10;
    const TileGrid grid = numbered(width, height);
    struct Case {
        const char* name;
        LevelCell chosen;
    };
    for (const Case& shift :
         {Case{"the start itself", start},
          Case{"right and below", {start.column + 7, start.row + 5}},
          Case{"left and above", {2, 1}}, Case{"the last cell", {width - 1, height - 1}},
          Case{"the first cell", {0, 0}}}) {
        SCOPED_TRACE(shift.name);
        const TileGrid moved = shiftedToStart(grid, shift.chosen);
        const int rowsDropped = shift.chosen.row - start.row;
        const int columnsDropped = shift.chosen.column - start.column;
        ASSERT_EQ(int(moved.size()), height - rowsDropped);
        for (int row = 0; row < int(moved.size()); ++row) {
            ASSERT_EQ(int(moved[row].size()), width - columnsDropped) << "row " << row;
            for (int column = 0; column < int(moved[row].size()); ++column) {
                const int fromRow = row + rowsDropped, fromColumn = column + columnsDropped;
                const unsigned expected =
                    fromRow < 0 || fromColumn < 0 ? 0u : grid[fromRow][fromColumn];
                ASSERT_EQ(moved[row][column], expected) << "row " << row << " column " << column;
            }
        }
        EXPECT_EQ(moved[start.row][start.column], grid[shift.chosen.row][shift.chosen.column]);
    }
}

TEST(LevelShift, AShortRowIsReadAsTheGameReadsItWithEmptySpaceAtItsEnd) {
    const LevelCell start = startCell();
    TileGrid grid = numbered(start.column + 4, start.row + 2);
    grid[start.row + 1].resize(2);
    const TileGrid moved = shiftedToStart(grid, {start.column + 1, start.row});
    EXPECT_EQ(moved[start.row + 1][0], grid[start.row + 1][1]);
    EXPECT_EQ(moved[start.row + 1][1], 0u);
}

/*
 * Tests the player's starting box against a level grid without building a world: the box's extent
 * picks a small window of cells, and each solid one is turned into a world-space box for the
 * overlap test.
 */
#include "startRoom.h"

#include "actorMotion.h"
#include "levelGeometry.h"
#include "sceneStart.h"

#include <algorithm>
#include <cmath>

namespace {
// Where the world puts a block: columns a little closer than a block apart.
c2AABB blockBox(int row, int column) {
    const float left = static_cast<float>(SceneStart::blockSize.x * static_cast<float>(column) *
                                          World::columnSpacing);
    const float top = SceneStart::blockSize.y * static_cast<float>(row);
    // The box keeps its full width although columns sit closer than that, so neighbours share a
    // thin strip and a body there overlaps both.
    return {{left, top}, {left + SceneStart::blockSize.x, top + SceneStart::blockSize.y}};
}

bool solid(const TileGrid& grid, int row, int column) {
    const size_t width = grid.empty() ? 0 : grid.front().size();
    // Cells outside the grid count as open, so callers may pass negative or too large indices; the
    // bounds must be tested before the indexing.
    return row >= 0 && column >= 0 && size_t(row) < grid.size() && size_t(column) < width &&
           size_t(column) < grid[size_t(row)].size() && grid[size_t(row)][size_t(column)] != 0;
}
} // namespace

std::optional<LevelCell> blockInThePlayersWay(const TileGrid& grid) {
    const c2AABB body = insetBody(SceneStart::playerStart, SceneStart::playerSize);
    const double pitch = SceneStart::blockSize.x * World::columnSpacing;
    // One cell more each way than the box reaches, so a block overlapping it by a seam is seen.
    const int firstColumn = int(std::floor(body.min.x / pitch)) - 1;
    const int lastColumn = int(std::floor(body.max.x / pitch)) + 1;
    const int topRow = int(std::floor(body.min.y / SceneStart::blockSize.y)) - 1;
    const int feetRow = int(std::floor(body.max.y / SceneStart::blockSize.y)) + 1;
    const int feetColumn = startCell().column;
    for (int row = feetRow; row >= topRow; --row) {
        // The longer side sets the count: with feet column 5 and columns 3 to 6, the order is 5,
        // 4, 6, 3, and 7 is skipped.
        for (int away = 0; away <= std::max(feetColumn - firstColumn, lastColumn - feetColumn);
             ++away) {
            for (const int column : {feetColumn - away, feetColumn + away}) {
                if (column >= firstColumn && column <= lastColumn && solid(grid, row, column) &&
                    overlapsAnyBlock({blockBox(row, column)}, body)) {
                    return LevelCell{column, row};
                }
            }
        }
    }
    return std::nullopt;
}

#pragma once

#include "collision/c2.h"
#include "levelCells.h"

#include <vector>

// The grid cells the player's box has covered on any frame of a search: the region it reached.
class ReachedRegion {
public:
    ReachedRegion() = default;
    explicit ReachedRegion(const LevelCells& cells);

    // Marks every cell of the grid that body overlaps; the parts outside the grid are dropped.
    void cover(const c2AABB& body);
    bool reached(int row, int column) const;

private:
    int rows = 0, columns = 0;
    glm::vec2 spacing{1.0f, 1.0f};
    std::vector<bool> cells;
};

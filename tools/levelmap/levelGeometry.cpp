/*
 * Works out from the blocks' boxes how high a player can climb and where the open space around the
 * start leads out of the level. The search floods a raster of the air from the starting body,
 * under a ceiling set by the highest ground reached so far, and raises that ceiling each time the
 * flood finds a higher block to stand on. When no higher one turns up, the last flood tells where
 * the level is open. World y grows downward, so a higher place has the smaller y.
 */
#include "levelGeometry.h"

#include "actorMotion.h"
#include "player.h"
#include "world.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>

namespace {
// The open space is kept as a raster of squares this size, a quarter of a block, each solid when
// its centre lies in a block. Neighbouring blocks overlap or meet, so no seam between them reads
// as open.
constexpr float rasterCell = 8.0f; // px

// Strict on both sides, so boxes that only share an edge do not count as overlapping.
bool spansSideways(const c2AABB& block, const c2AABB& body) {
    return block.min.x < body.max.x && block.max.x > body.min.x;
}

class OpenSpace {
public:
    // Covers the level from ceiling down, with one cell to spare on the left, right and bottom:
    // the spread reaching a spare cell has got out.
    OpenSpace(const std::vector<c2AABB>& blocks, const LevelExtent& extent, float ceiling)
        : originX(extent.left - rasterCell), originY(ceiling),
          columns(static_cast<int>(std::ceil((extent.right - originX) / rasterCell)) + 1),
          rows(static_cast<int>(std::ceil((extent.bottom - originY) / rasterCell)) + 1),
          solid(static_cast<size_t>(columns) * rows, false),
          reached(static_cast<size_t>(columns) * rows, false) {
        // Cells outside the raster are skipped: blocks may reach above the ceiling, which moves
        // with each round of the search.
        for (const c2AABB& block : blocks) {
            for (int y = firstCentreIn(block.min.y, originY);
                 y < firstCentreIn(block.max.y, originY); ++y) {
                for (int x = firstCentreIn(block.min.x, originX);
                     x < firstCentreIn(block.max.x, originX); ++x) {
                    if (inside(x, y)) {
                        solid[index(x, y)] = true;
                    }
                }
            }
        }
    }

    // Marks each open cell joined to the body's cells through shared edges, never across a corner.
    // Starting cells that are solid are passed over, so a body wholly inside blocks reaches
    // nothing.
    void spreadFrom(const c2AABB& body) {
        std::deque<std::pair<int, int>> open;
        for (int y = firstCentreIn(body.min.y, originY); y < firstCentreIn(body.max.y, originY);
             ++y) {
            for (int x = firstCentreIn(body.min.x, originX); x < firstCentreIn(body.max.x, originX);
                 ++x) {
                visit(x, y, open);
            }
        }
        while (!open.empty()) {
            const auto [x, y] = open.front();
            open.pop_front();
            visit(x - 1, y, open);
            visit(x + 1, y, open);
            visit(x, y - 1, open);
            visit(x, y + 1, open);
        }
    }

    // Whether the spread got into the cell just above (x, top), with height px open above it.
    bool roomAbove(float x, float top, float height) const {
        const int column = cellOf(x, originX);
        // Half a cell above the top falls well within the cell over it, where the top itself could
        // round into the block's own cell.
        const int above = cellOf(top - rasterCell / 2, originY);
        if (!inside(column, above) || !reached[index(column, above)]) {
            return false;
        }
        // Cells above the ceiling have a negative y and count as open, since the raster knows
        // nothing of them.
        for (int y = cellOf(top - height, originY); y <= above; ++y) {
            if (inside(column, y) && solid[index(column, y)]) {
                return false;
            }
        }
        return true;
    }

    // Where the spread left the level, or an empty text.
    std::string opening() const {
        std::ostringstream where;
        describeSide(where, 0, "left");
        describeSide(where, columns - 1, "right");
        // Only the first and last reached cells are kept, so several gaps in the bottom are told
        // as one span from the first to the last.
        int first = -1, last = -1;
        for (int x = 0; x < columns; ++x) {
            if (reached[index(x, rows - 1)]) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0) {
            separate(where);
            where << "a player can fall out of the bottom between x " << edgeX(first) << " and x "
                  << edgeX(last + 1);
        }
        return where.str();
    }

private:
    // The first cell whose centre lies at or after edge.
    static int firstCentreIn(float edge, float origin) {
        // A cell's centre lies half a cell past its edge, hence the 0.5. A box from 0 to 32 with
        // origin 0 gives ceil(-0.5) = 0 and ceil(3.5) = 4, so it fills cells 0 to 3; the second
        // result is one past the last.
        return static_cast<int>(std::ceil((edge - origin) / rasterCell - 0.5f));
    }
    static int cellOf(float at, float origin) {
        // floor rather than a plain cast, which would round -0.5 to cell 0 instead of -1.
        return static_cast<int>(std::floor((at - origin) / rasterCell));
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    size_t index(int x, int y) const { return static_cast<size_t>(y) * columns + x; }
    float edgeX(int x) const { return originX + x * rasterCell; }
    float edgeY(int y) const { return originY + y * rasterCell; }

    // Marks a cell when it is queued, not when it is taken out, so none is queued twice and the
    // spread ends. The inside test comes first because the other two index the vectors with it. It
    // also makes the ceiling a lid, as no row lies above row 0.
    void visit(int x, int y, std::deque<std::pair<int, int>>& open) {
        if (inside(x, y) && !solid[index(x, y)] && !reached[index(x, y)]) {
            reached[index(x, y)] = true;
            open.emplace_back(x, y);
        }
    }

    static void separate(std::ostringstream& where) {
        // The position is 0 until something is written, so the first opening gets no separator.
        if (where.tellp() > 0) {
            where << "; ";
        }
    }

    void describeSide(std::ostringstream& where, int column, const char* side) const {
        int first = -1, last = -1;
        for (int y = 0; y < rows; ++y) {
            if (reached[index(column, y)]) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        if (first >= 0) {
            separate(where);
            where << "a player can leave past the " << side << " end between y " << edgeY(first)
                  << " and y " << edgeY(last + 1);
        }
    }

    // Members are initialised in this order, and the constructor needs it: the counts are derived
    // from the origin, and the vectors' sizes from the counts.
    float originX, originY;
    int columns, rows;
    std::vector<bool> solid;
    std::vector<bool> reached;
};
} // namespace

std::vector<c2AABB> blockBoxes(const World& world) {
    std::vector<c2AABB> boxes;
    boxes.reserve(world.objects.size());
    for (const Object* block : world.objects) {
        boxes.push_back(block->objectBody);
    }
    return boxes;
}

// Needs at least one block, since the extent starts from the first one's box.
LevelExtent extentOf(const std::vector<c2AABB>& blocks) {
    LevelExtent extent{blocks.front().min.x, blocks.front().min.y, blocks.front().max.x,
                       blocks.front().max.y};
    for (const c2AABB& block : blocks) {
        extent.left = std::min(extent.left, block.min.x);
        extent.top = std::min(extent.top, block.min.y);
        extent.right = std::max(extent.right, block.max.x);
        extent.bottom = std::max(extent.bottom, block.max.y);
    }
    return extent;
}

JumpReach jumpReachOf(const Player& player) {
    // A jump starts at jumpStrength upward and gravity takes it all back: the feet rise
    // v² / (2g). A frame's step applies gravity before it moves, so no frame time rises further.
    const float jumpHeight = player.jumpStrength * player.jumpStrength / (2.0f * player.gravity);
    // The height comes from the inset box, not from player.Size, so that it fits the bodies
    // compared with the blocks.
    const c2AABB body = insetBody(player.Position, player.Size);
    return {jumpHeight, body.max.y - body.min.y};
}

// Finds the nearest block top at or below the feet. A top exactly at the feet counts, but a block
// the body has sunk into does not. When found is false, top is a mere 0 and must not be read.
Ground groundUnder(const std::vector<c2AABB>& blocks, const c2AABB& body) {
    Ground ground{false, 0.0f};
    for (const c2AABB& block : blocks) {
        if (spansSideways(block, body) && block.min.y >= body.max.y &&
            (!ground.found || block.min.y < ground.top)) {
            ground = {true, block.min.y};
        }
    }
    return ground;
}

bool overlapsAnyBlock(const std::vector<c2AABB>& blocks, const c2AABB& body) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const c2AABB& block) {
        return spansSideways(block, body) && block.min.y < body.max.y && block.max.y > body.min.y;
    });
}

// Needs at least one block, as extentOf does. With no ground under the start, the climb is
// measured from the feet of the starting body.
Enclosure enclosureOf(const std::vector<c2AABB>& blocks, const c2AABB& startBody, Ground ground,
                      JumpReach reach) {
    const LevelExtent extent = extentOf(blocks);
    float highest = ground.found ? ground.top : startBody.max.y;
    for (;;) {
        // The ceiling is where the head gets to at the peak of a jump from the highest ground.
        // With ground at 400, a jump of 100 and a body of 50 it lies at 250; a reachable block top
        // at 320 then moves it to 170.
        OpenSpace space(blocks, extent, highest - reach.jumpHeight - reach.bodyHeight);
        space.spreadFrom(startBody);
        float next = highest;
        for (const c2AABB& block : blocks) {
            const float top = block.min.y;
            // A block counts when it is higher than the best so far, within one jump of the
            // highest ground, and has room for the body over its middle.
            if (top < next && top >= highest - reach.jumpHeight &&
                space.roomAbove((block.min.x + block.max.x) / 2, top, reach.bodyHeight)) {
                next = top;
            }
        }
        // Each further round needs a strictly higher block top, and there are finitely many, so
        // the loop ends.
        if (next == highest) {
            return {highest, space.opening()};
        }
        highest = next;
    }
}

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

bool spansSideways(const c2AABB& block, const c2AABB& body) {
    return block.min.x < body.max.x && block.max.x > body.min.x;
}

// Where along one side the spread got out: from the least to the greatest coordinate.
struct Span {
    bool found = false;
    float from = 0.0f, to = 0.0f;

    void add(float start, float end) {
        from = found ? std::min(from, start) : start;
        to = found ? std::max(to, end) : end;
        found = true;
    }
    void describe(std::ostringstream& where, const char* what) const {
        if (found) {
            where << (where.tellp() > 0 ? "; " : "") << what << from << " and " << to;
        }
    }
};

class OpenSpace {
public:
    // Covers the level and the start from ceiling down, with a cell to spare on the left, right
    // and bottom: a spread that reaches a cell past the outer blocks has got out. A start beside
    // or below every block is covered too, so that it reads as out instead of as nowhere.
    OpenSpace(const std::vector<c2AABB>& blocks, const LevelExtent& extent, const c2AABB& start,
              float ceiling)
        : extent(extent), originX(std::min(extent.left, start.min.x) - rasterCell),
          originY(ceiling),
          columns(static_cast<int>(
                      std::ceil((std::max(extent.right, start.max.x) - originX) / rasterCell)) +
                  1),
          rows(static_cast<int>(
                   std::ceil((std::max(extent.bottom, start.max.y) - originY) / rasterCell)) +
               1),
          solid(static_cast<size_t>(columns) * rows, false),
          reached(static_cast<size_t>(columns) * rows, false) {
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
            // Out is out: spreading on around the outside would report every side at once.
            if (beyondLevel(x, y)) {
                continue;
            }
            visit(x - 1, y, open);
            visit(x + 1, y, open);
            visit(x, y - 1, open);
            visit(x, y + 1, open);
        }
    }

    // Whether the spread got into the cell just above (x, top), with height px open above it.
    bool roomAbove(float x, float top, float height) const {
        const int column = cellOf(x, originX);
        const int above = cellOf(top - rasterCell / 2, originY);
        if (!inside(column, above) || !reached[index(column, above)]) {
            return false;
        }
        for (int y = cellOf(top - height, originY); y <= above; ++y) {
            if (inside(column, y) && solid[index(column, y)]) {
                return false;
            }
        }
        return true;
    }

    // Where the spread left the level, or an empty text.
    std::string opening() const {
        Span left, right, bottom;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                if (!reached[index(x, y)] || !beyondLevel(x, y)) {
                    continue;
                }
                const float centreX = originX + (x + 0.5f) * rasterCell;
                if (centreX < extent.left) {
                    left.add(edgeY(y), edgeY(y + 1));
                } else if (centreX > extent.right) {
                    right.add(edgeY(y), edgeY(y + 1));
                } else {
                    bottom.add(edgeX(x), edgeX(x + 1));
                }
            }
        }
        std::ostringstream where;
        left.describe(where, "a player can leave past the left end between world y ");
        right.describe(where, "a player can leave past the right end between world y ");
        bottom.describe(where, "a player can fall out of the bottom between world x ");
        return where.str();
    }

private:
    // The first cell whose centre lies at or after edge.
    static int firstCentreIn(float edge, float origin) {
        return static_cast<int>(std::ceil((edge - origin) / rasterCell - 0.5f));
    }
    static int cellOf(float at, float origin) {
        return static_cast<int>(std::floor((at - origin) / rasterCell));
    }
    // Cells whose centres lie past the outer blocks' left, right or bottom faces.
    bool beyondLevel(int x, int y) const {
        const float centreX = originX + (x + 0.5f) * rasterCell;
        const float centreY = originY + (y + 0.5f) * rasterCell;
        return centreX < extent.left || centreX > extent.right || centreY > extent.bottom;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    size_t index(int x, int y) const { return static_cast<size_t>(y) * columns + x; }
    float edgeX(int x) const { return originX + x * rasterCell; }
    float edgeY(int y) const { return originY + y * rasterCell; }

    void visit(int x, int y, std::deque<std::pair<int, int>>& open) {
        if (inside(x, y) && !solid[index(x, y)] && !reached[index(x, y)]) {
            reached[index(x, y)] = true;
            open.emplace_back(x, y);
        }
    }

    LevelExtent extent;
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
    const c2AABB body = insetBody(player.Position, player.Size);
    // Up and back down takes 2v / g; the box may leave with its back edge on the near side and
    // land with its front edge on the far one.
    const float airTime = 2.0f * std::fabs(player.jumpStrength) / player.gravity;
    const float boxWidth = body.max.x - body.min.x;
    return {jumpHeight, body.max.y - body.min.y, boxWidth,
            player.maxRunningSpeed * airTime + boxWidth};
}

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

Enclosure enclosureOf(const std::vector<c2AABB>& blocks, const c2AABB& startBody, Ground ground,
                      JumpReach reach) {
    const LevelExtent extent = extentOf(blocks);
    float highest = ground.found ? ground.top : startBody.max.y;
    for (;;) {
        OpenSpace space(blocks, extent, startBody, highest - reach.jumpHeight - reach.bodyHeight);
        space.spreadFrom(startBody);
        float next = highest;
        for (const c2AABB& block : blocks) {
            const float top = block.min.y;
            if (top < next && top >= highest - reach.jumpHeight &&
                space.roomAbove((block.min.x + block.max.x) / 2, top, reach.bodyHeight)) {
                next = top;
            }
        }
        if (next == highest) {
            return {highest, space.opening()};
        }
        highest = next;
    }
}

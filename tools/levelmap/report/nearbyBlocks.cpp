#include "nearbyBlocks.h"

#include "actorMotion.h"
#include "enemy.h"
#include "player.h"
#include "simulation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
glm::vec2 cornerOf(const Object& block) {
    return {block.objectBody.min.x, block.objectBody.min.y};
}

// Boxes that merely touch meet: a contact on a face is a landing or a wall.
bool meet(const c2AABB& a, const c2AABB& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}
// Where an actor's box can be in a frame: as far as its speeds after the keys (and a fall's gain)
// carry it, with room for the response to set it against a block it meets on the way. A response
// only takes back what a sub-move of at most half a block pushed into a block, and takes away
// speed rather than adding it, so twice the travel and two blocks all round hold every box the
// frame's passes can build.
template <class Actor>
c2AABB sweptInFrame(const Actor& actor, float fallGain, float dt, glm::vec2 block) {
    const c2AABB body = insetBody(actor.Position, actor.Size);
    const float travel = std::max(std::fabs(actor.hSpeed), std::fabs(actor.vSpeed) + fallGain) * dt;
    const float margin = 2.0f * (travel + std::max(block.x, block.y));
    return {{body.min.x - margin, body.min.y - margin}, {body.max.x + margin, body.max.y + margin}};
}
} // namespace

NearbyBlocks::NearbyBlocks(World& world) : world(world) {
    if (world.objects.empty()) {
        return;
    }
    cellSize = world.blocksize;
    origin = cornerOf(*world.objects.front());
    glm::vec2 far = origin;
    for (const Object* block : world.objects) {
        origin = glm::min(origin, cornerOf(*block));
        far = glm::max(far, cornerOf(*block));
    }
    columns = static_cast<int>(std::floor((far.x - origin.x) / cellSize.x)) + 1;
    rows = static_cast<int>(std::floor((far.y - origin.y) / cellSize.y)) + 1;
    // Filed by counting: the blocks of each cell in the world's order, cell after cell.
    cellStart.assign(static_cast<size_t>(columns) * rows + 1, 0);
    std::vector<int> cells(world.objects.size());
    for (size_t i = 0; i < world.objects.size(); ++i) {
        const c2AABB& box = world.objects[i]->objectBody;
        cells[i] = cellOf(columnAt(box.min.x), rowAt(box.min.y));
        ++cellStart[static_cast<size_t>(cells[i]) + 1];
    }
    for (size_t cell = 1; cell < cellStart.size(); ++cell) {
        cellStart[cell] += cellStart[cell - 1];
    }
    filed.resize(world.objects.size());
    std::vector<int> next(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < world.objects.size(); ++i) {
        filed[static_cast<size_t>(next[static_cast<size_t>(cells[i])]++)] = static_cast<int>(i);
    }
    // The game lays its blocks out line by line, so the cells read line by line already give one
    // area's blocks in the world's order; a world built otherwise is sorted on every call.
    inReadingOrder = std::is_sorted(filed.begin(), filed.end());
}

int NearbyBlocks::columnAt(float x) const {
    const float column = std::floor((x - origin.x) / cellSize.x);
    return static_cast<int>(std::clamp(column, 0.0f, static_cast<float>(columns - 1)));
}

int NearbyBlocks::rowAt(float y) const {
    const float row = std::floor((y - origin.y) / cellSize.y);
    return static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(rows - 1)));
}

void NearbyBlocks::pickMeeting(const c2AABB& area, std::vector<int>& into) const {
    into.clear();
    // A block is filed by its top-left corner, and its box reaches into the next cell along
    // (neighbouring columns overlap a little), so the cells before the area's count too.
    const int firstColumn = columnAt(area.min.x - cellSize.x);
    const int lastColumn = columnAt(area.max.x);
    const int firstRow = rowAt(area.min.y - cellSize.y);
    const int lastRow = rowAt(area.max.y);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int cell = cellOf(column, row);
            for (int at = cellStart[static_cast<size_t>(cell)];
                 at < cellStart[static_cast<size_t>(cell) + 1]; ++at) {
                const int block = filed[static_cast<size_t>(at)];
                if (meet(area, world.objects[static_cast<size_t>(block)]->objectBody)) {
                    into.push_back(block);
                }
            }
        }
    }
    if (!inReadingOrder) {
        std::sort(into.begin(), into.end());
    }
}

std::vector<Object*>& NearbyBlocks::meeting(const std::vector<c2AABB>& areas) {
    picked.clear();
    for (const c2AABB& area : areas) {
        pickMeeting(area, onePicked);
        // Both lists are in the world's order: a merge keeps it, where a sort would redo it.
        merged.clear();
        std::merge(picked.begin(), picked.end(), onePicked.begin(), onePicked.end(),
                   std::back_inserter(merged));
        picked.swap(merged);
    }
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    found.clear();
    for (const int block : picked) {
        found.push_back(world.objects[static_cast<size_t>(block)]);
    }
    return found;
}

void NearbyBlocks::advanceActors(Player*& player, Enemy*& enemy, float dt) {
    std::vector<Object*>& blocksMet =
        meeting({sweptInFrame(*player, player->gravity * dt, dt, cellSize),
                 sweptInFrame(*enemy, 0.0f, dt, cellSize)});
    world.objects.swap(blocksMet);
    ::advanceActors(player, enemy, world, dt);
    world.objects.swap(blocksMet);
}

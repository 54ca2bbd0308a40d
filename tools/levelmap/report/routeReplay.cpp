#include "routeReplay.h"

#include "actorMotion.h"
#include "blockFaces.h"
#include "enemy.h"
#include "nearbyBlocks.h"
#include "object.h"
#include "player.h"
#include "world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr float pathStep = 8.0f;       // world px the feet move between two points of a path
constexpr float nearFace = 64.0f;      // world px: faces further from the box are not near misses
constexpr float faceTolerance = 0.5f;  // world px a face may sit past the box and still be met
constexpr float floorTolerance = 0.5f; // world px a top may sit over the jump's ends and be floor

// A face the box passes while in the air, with the room it leaves there.
struct NearMiss {
    float gap;
    float top; // world y of a block top under the box; below every floor for a ceiling
    TightestPlace place;
};

class Replay {
public:
    Replay(const World& world, const ReachLimits& limits, float frameTime)
        : own(world), nearby(own), limits(limits), dt(frameTime),
          pitch(static_cast<float>(world.blocksize.x * World::columnSpacing)),
          rowHeight(world.blocksize.y) {}

    ReplayedRoute play(Player player, Enemy enemy, const KeyRoute& route,
                       const std::vector<size_t>& legStarts) {
        ReplayedRoute result;
        bool fine = true;
        for (size_t leg = 0; leg < legStarts.size() && fine; ++leg) {
            const size_t from = legStarts[leg];
            const size_t to = leg + 1 < legStarts.size() ? legStarts[leg + 1] : route.size();
            // The first leg is the landing: no end to reach and nothing drawn.
            const int toward = leg == 0 ? 0 : leg == 1 ? +1 : -1;
            RouteLeg drawn;
            drawn.toward = toward;
            for (size_t move = from; move < to && fine; ++move) {
                for (int frame = 0; frame < route[move].frames && fine; ++frame) {
                    fine = frameOf(player, enemy, route[move].keys, drawn);
                }
            }
            if (toward == 0) {
                fine = fine && player.onGround != 0;
                continue;
            }
            drawn.path.push_back(feetOf(player));
            result.legs.push_back(drawn);
            fine = fine &&
                   distanceToEnd(limits, insetBody(player.Position, player.Size), toward) == 0.0f;
        }
        result.reachesEnds = fine && legStarts.size() == 3;
        result.tightest = tightest;
        return result;
    }

private:
    glm::vec2 cellsOf(float x, float y) const { return {x / pitch, y / rowHeight}; }
    glm::vec2 feetOf(const Player& player) const {
        const c2AABB body = insetBody(player.Position, player.Size);
        return cellsOf((body.min.x + body.max.x) / 2, body.max.y);
    }

    bool frameOf(Player& player, Enemy& enemy, const Controls& keys, RouteLeg& drawn) {
        const bool standing = player.onGround != 0;
        const glm::vec2 feet = feetOf(player);
        if (drawn.path.empty() ||
            glm::length((feet - drawn.path.back()) * glm::vec2(pitch, rowHeight)) >= pathStep) {
            drawn.path.push_back(feet);
        }
        if (keys.jump && standing) {
            drawn.jumps.push_back(feet);
        }
        const bool running = keys.run && (keys.left || keys.right);
        if (running && !wasRunning) {
            drawn.runs.push_back(feet);
        }
        wasRunning = running;
        if (standing) {
            takeoffFeet = insetBody(player.Position, player.Size).max.y;
        }
        Player* p = &player;
        Enemy* e = &enemy;
        applyControls(keys, player, enemy, dt);
        nearby.advanceActors(p, e, dt);
        const c2AABB body = insetBody(player.Position, player.Size);
        if (!limitBrokenBy(limits, body).empty()) {
            return false;
        }
        if (player.onGround == 0) {
            noteFacesNear(body);
        } else if (!standing) {
            settleJump(body.max.y);
        }
        return true;
    }

    void noteFacesNear(const c2AABB& body) {
        const c2AABB around{{body.min.x - nearFace, body.min.y - nearFace},
                            {body.max.x + nearFace, body.max.y + nearFace}};
        for (const Object* block : nearby.meeting({around})) {
            const c2AABB& b = block->objectBody;
            if (!(body.min.x < b.max.x && b.min.x < body.max.x)) {
                continue;
            }
            const float middle =
                (std::max(body.min.x, b.min.x) + std::min(body.max.x, b.max.x)) / 2;
            const int row = static_cast<int>(std::lround(b.min.y / rowHeight));
            const int column = static_cast<int>(std::lround(b.min.x / pitch));
            if (b.min.y >= body.max.y - faceTolerance &&
                (block->buriedFaces & BlockFace::Top) == 0) {
                const float gap = std::max(0.0f, b.min.y - body.max.y);
                if (gap <= nearFace) {
                    misses.push_back({gap, b.min.y, {gap, cellsOf(middle, b.min.y), row, column}});
                }
            } else if (b.max.y <= body.min.y + faceTolerance &&
                       (block->buriedFaces & BlockFace::Bottom) == 0) {
                const float gap = std::max(0.0f, body.min.y - b.max.y);
                if (gap <= nearFace) {
                    misses.push_back({gap,
                                      std::numeric_limits<float>::infinity(),
                                      {gap, cellsOf(middle, b.max.y), row, column}});
                }
            }
        }
    }

    // The jump has landed with its feet at landing: its near misses over the floor it left or
    // landed on are no misses.
    void settleJump(float landing) {
        const float floor = std::min(takeoffFeet, landing) - floorTolerance;
        for (const NearMiss& miss : misses) {
            const bool cleared =
                miss.top == std::numeric_limits<float>::infinity() || miss.top < floor;
            if (cleared && (!tightest || miss.gap < tightest->clearance)) {
                tightest = miss.place;
            }
        }
        misses.clear();
    }

    World own;
    NearbyBlocks nearby;
    ReachLimits limits;
    float dt;
    float pitch, rowHeight;
    bool wasRunning = false;
    float takeoffFeet = 0.0f;
    std::vector<NearMiss> misses;
    std::optional<TightestPlace> tightest;
};
} // namespace

ReplayedRoute replayRoute(const World& world, const Player& player, const Enemy& enemy,
                          const ReachLimits& limits, const KeyRoute& route,
                          const std::vector<size_t>& legStarts, float frameTime) {
    return Replay(world, limits, frameTime).play(player, enemy, route, legStarts);
}

KeyRoute retimed(const KeyRoute& route, float from, float to) {
    KeyRoute played;
    double heldSince = 0.0;
    long framesSoFar = 0;
    for (const HeldKeys& held : route) {
        // Rounded where each move ends, not per move, so the route keeps its pace overall.
        heldSince += static_cast<double>(held.frames) * from;
        const long end = std::lround(heldSince / to);
        played.push_back({held.keys, static_cast<int>(end - framesSoFar)});
        framesSoFar = end;
    }
    return played;
}

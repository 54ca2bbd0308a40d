#include "reachSearch.h"

#include "actorMotion.h"
#include "levelGeometry.h"
#include "world.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Moves
constexpr float moveTime = 1.0f / 6.0f; // s a move's keys stay held, at any frame time
// The shipped level takes about a hundred expansions per end, at any frame time.
constexpr int maxExpansions = 1500; // expansions per end before the search gives up
// Two states are the same if they fall into the same cells of these sizes.
constexpr float positionCell = 16.0f; // px
constexpr float hSpeedCell = 150.0f;  // px/s
constexpr float vSpeedCell = 200.0f;  // px/s
// Getting there
constexpr float landingTime = 1.0f;   // s a player may fall before it must stand
constexpr float endReach = 4 * 32.0f; // px, four blocks from the end's outer face count as there
// Climbing walls
constexpr float pressedSpeed = 1.0f;    // px/s; a held key that leaves less has met a wall
constexpr float wallProbeTime = 2.0f;   // s of climbing at a wall met on the way
constexpr float endProbeTime = 3.0f;    // s at an end: time to get to the wall, then climb
constexpr float tapTime = 1.0f / 10.0f; // s Space is held, then let go, when tapped
constexpr int maxWallProbes = 48;       // walls climbed per search, to keep it bounded
// Limits
constexpr float riseTolerance = 0.5f; // px of rounding the height check allows

int framesFor(float seconds, float dt) {
    return std::max(1, static_cast<int>(std::lround(seconds / dt)));
}
} // namespace

Controls keysFor(int direction, bool run, bool jump) {
    Controls keys;
    keys.right = direction > 0;
    keys.left = direction < 0;
    keys.run = run;
    keys.jump = jump;
    return keys;
}

ReachLimits reachLimitsFor(const World& world, const Player& player) {
    const std::vector<c2AABB> blocks = blockBoxes(world);
    const c2AABB start = insetBody(player.Position, player.Size);
    const JumpReach reach = jumpReachOf(player);
    return reachLimitsOf(blocks, enclosureOf(blocks, start, groundUnder(blocks, start), reach),
                         reach);
}

ReachLimits reachLimitsOf(const std::vector<c2AABB>& blocks, const Enclosure& enclosure,
                          JumpReach reach) {
    const LevelExtent extent = extentOf(blocks);
    return {extent.left, extent.right, extent.bottom, enclosure.highestStand - reach.jumpHeight};
}

ReachSearch::ReachSearch(World& world, const ReachLimits& limits, float frameTime)
    : limits(limits), dt(frameTime), framesPerMove(framesFor(moveTime, frameTime)),
      probesLeft(maxWallProbes), nearby(world), region(LevelCells(world)) {}

bool ReachSearch::step(Actors& actors, const Controls& keys) {
    Player* player = &actors.player;
    Enemy* enemy = &actors.enemy;
    applyControls(keys, *player, *enemy, dt);
    nearby.advanceActors(player, enemy, dt);
    const c2AABB body = insetBody(player->Position, player->Size);
    region.cover(body);
    std::ostringstream fault;
    if (body.min.x < limits.left) {
        fault << "left the level past its left end (box at world x " << body.min.x
              << ", end at world x " << limits.left << ")";
    } else if (body.max.x > limits.right) {
        fault << "left the level past its right end (box at world x " << body.max.x
              << ", end at world x " << limits.right << ")";
    } else if (body.max.y > limits.bottom) {
        fault << "fell out of the level (feet at world y " << body.max.y << ", bottom at world y "
              << limits.bottom << ")";
    } else if (body.max.y < limits.highestFeet - riseTolerance) {
        fault << "rose more than one jump above the highest place to stand (feet at world y "
              << body.max.y << ", x " << body.min.x << "; no higher than world y "
              << limits.highestFeet << ")";
    }
    if (fault.tellp() > 0) {
        brokenLimit = "the player " + fault.str();
        stuckAt = {true, body, 0};
        return false;
    }
    return true;
}

bool ReachSearch::hold(Actors& actors, const Controls& keys, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (!step(actors, keys)) {
            return false;
        }
    }
    return true;
}

bool ReachSearch::land(Player& player, Enemy& enemy) {
    Actors actors{player, enemy};
    const int frames = framesFor(landingTime, dt);
    for (int frame = 0; frame < frames && actors.player.onGround == 0; ++frame) {
        if (!step(actors, Controls())) {
            return false;
        }
    }
    player = actors.player;
    enemy = actors.enemy;
    if (player.onGround == 0) {
        brokenLimit = "the player is still falling after a second";
        stuckAt = {true, insetBody(player.Position, player.Size), 0};
        return false;
    }
    return true;
}

float ReachSearch::remaining(const Player& player, int direction) const {
    const c2AABB body = insetBody(player.Position, player.Size);
    return direction > 0 ? std::max(0.0f, limits.right - endReach - body.max.x)
                         : std::max(0.0f, body.min.x - (limits.left + endReach));
}

// Holding Space jumps again on the first frame after every landing; tapping it lets go between
// jumps. Both, at a walk and at a run, keep pushing toward the wall all the time.
bool ReachSearch::climbAgainst(const Actors& from, int direction, float seconds) {
    const int frames = framesFor(seconds, dt);
    const int tapFrames = framesFor(tapTime, dt);
    for (bool run : {false, true}) {
        for (bool tap : {false, true}) {
            Actors actors = from;
            for (int frame = 0; frame < frames; ++frame) {
                const bool jump = !tap || (frame / tapFrames) % 2 == 0;
                if (!step(actors, keysFor(direction, run, jump))) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool ReachSearch::reachEnd(Player& player, Enemy& enemy, int direction) {
    struct Node {
        Actors actors;
        float remaining;

        // Nearer the end, or as near and standing where the other is in the air.
        bool nearerThan(const Node& other) const {
            return remaining < other.remaining ||
                   (remaining == other.remaining && actors.player.onGround != 0 &&
                    other.actors.player.onGround == 0);
        }
    };
    auto closer = [](const Node& a, const Node& b) { return a.remaining > b.remaining; };
    std::priority_queue<Node, std::vector<Node>, decltype(closer)> open(closer);
    std::set<std::tuple<int, int, bool, int, int>> seen;
    std::set<std::tuple<int, int, int>> climbedWalls;
    open.push({{player, enemy}, remaining(player, direction)});
    Node nearest = open.top();

    const Controls moves[] = {
        keysFor(+1, true, false), keysFor(-1, true, false), keysFor(+1, true, true),
        keysFor(-1, true, true),  keysFor(+1, false, true), keysFor(-1, false, true),
        keysFor(0, false, true),  keysFor(0, false, false),
    };
    for (int expanded = 0; !open.empty() && expanded < maxExpansions; ++expanded) {
        const Node node = open.top();
        open.pop();
        if (node.remaining == 0.0f) {
            if (!climbAgainst(node.actors, direction, endProbeTime)) {
                return false;
            }
            player = node.actors.player;
            enemy = node.actors.enemy;
            return true;
        }
        for (const Controls& keys : moves) {
            Node next = node;
            if (!hold(next.actors, keys, framesPerMove)) {
                return false;
            }
            const Player& p = next.actors.player;
            const int pushed = keys.right ? 1 : keys.left ? -1 : 0;
            const bool pressed =
                pushed != 0 && p.onGround != 0 && std::fabs(p.hSpeed) < pressedSpeed;
            if (pressed && probesLeft > 0 &&
                climbedWalls
                    .insert({static_cast<int>(p.Position.x / positionCell),
                             static_cast<int>(p.Position.y / positionCell), pushed})
                    .second) {
                --probesLeft;
                if (!climbAgainst(next.actors, pushed, wallProbeTime)) {
                    return false;
                }
            }
            auto key =
                std::make_tuple(static_cast<int>(p.Position.x / positionCell),
                                static_cast<int>(p.Position.y / positionCell), p.onGround != 0,
                                static_cast<int>(std::lround(p.hSpeed / hSpeedCell)),
                                static_cast<int>(std::lround(p.vSpeed / vSpeedCell)));
            if (seen.insert(key).second) {
                next.remaining = remaining(p, direction);
                if (next.nearerThan(nearest)) {
                    nearest = next;
                }
                open.push(next);
            }
        }
    }
    std::ostringstream failure;
    failure << "no run of key presses gets within " << endReach << " px of the "
            << (direction > 0 ? "right" : "left") << " end";
    brokenLimit = failure.str();
    const Player& there = nearest.actors.player;
    stuckAt = {true, insetBody(there.Position, there.Size), direction};
    return false;
}

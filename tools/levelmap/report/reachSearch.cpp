#include "reachSearch.h"

#include "actorMotion.h"
#include "levelGeometry.h"
#include "wayToEnd.h"
#include "world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Moves
// s a move's keys stay held, at any frame time: in the air, and on the ground, where the frame a
// jump starts on counts most
constexpr float moveTime = 1.0f / 6.0f;
constexpr float groundMoveTime = 1.0f / 30.0f;
// Expansions spent finding the place nearest the end, once no state left has a way there.
constexpr int cutOffExpansions = 1500;
// Two states are the same if they fall into the same cells of these sizes.
constexpr float positionCell = 8.0f;       // px
constexpr float hSpeedCell = 50.0f;        // px/s
constexpr float vSpeedCell = 100.0f;       // px/s
constexpr float groundPositionCell = 2.0f; // px, for a player standing
constexpr float groundSpeedCell = 10.0f;   // px/s, for a player standing
constexpr float longestSubMove = 16.0f;    // px, the most a frame's step moves between two passes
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

float jumpHeightOf(const Player& player) {
    return player.jumpStrength * player.jumpStrength / (2.0f * player.gravity);
}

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

std::string limitBrokenBy(const ReachLimits& limits, const c2AABB& body) {
    // Every frame of a search asks; the text is only made for the one that breaks a limit.
    if (body.min.x >= limits.left && body.max.x <= limits.right && body.max.y <= limits.bottom &&
        body.max.y >= limits.highestFeet - riseTolerance) {
        return std::string();
    }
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
    return fault.tellp() > 0 ? "the player " + fault.str() : std::string();
}

float distanceToEnd(const ReachLimits& limits, const c2AABB& body, int direction) {
    return direction > 0 ? std::max(0.0f, limits.right - endReach - body.max.x)
                         : std::max(0.0f, body.min.x - (limits.left + endReach));
}

ReachSearch::ReachSearch(World& world, const ReachLimits& limits, float frameTime, int expansions)
    : limits(limits), dt(frameTime), expansions(expansions),
      framesPerMove(framesFor(moveTime, frameTime)),
      framesPerGroundMove(framesFor(groundMoveTime, frameTime)),
      framesToLand(framesFor(2.0f * landingTime, frameTime)), probesLeft(maxWallProbes),
      nearby(world), cells(world), region(cells) {}

bool ReachSearch::step(Actors& actors, const Controls& keys) {
    Player* player = &actors.player;
    Enemy* enemy = &actors.enemy;
    applyControls(keys, *player, *enemy, dt);
    nearby.advanceActors(player, enemy, dt);
    const c2AABB body = insetBody(player->Position, player->Size);
    region.cover(body);
    const std::string fault = limitBrokenBy(limits, body);
    if (!fault.empty()) {
        brokenLimit = fault;
        stuckAt = {true, body, 0};
        stopped = SearchStop::limitBroken;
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
    legs = {keys.size()};
    int fell = 0;
    for (; fell < frames && actors.player.onGround == 0; ++fell) {
        if (!step(actors, Controls())) {
            keys.push_back({Controls(), fell + 1});
            return false;
        }
    }
    keys.push_back({Controls(), fell});
    player = actors.player;
    enemy = actors.enemy;
    if (player.onGround == 0) {
        brokenLimit = "the player is still falling after a second";
        stuckAt = {true, insetBody(player.Position, player.Size), 0};
        stopped = SearchStop::limitBroken;
        return false;
    }
    return true;
}

float ReachSearch::remaining(const Player& player, int direction) const {
    return distanceToEnd(limits, insetBody(player.Position, player.Size), direction);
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

namespace {
// A search state's cell: two states in one are taken to go on alike.
std::uint64_t cellOf(const Player& p) {
    const auto part = [](float value, float cell, int bits) {
        const auto index = static_cast<std::int64_t>(std::floor(value / cell));
        return static_cast<std::uint64_t>(index) & ((std::uint64_t{1} << bits) - 1);
    };
    // On the ground a state is where and how fast it runs, and a run-up's every px can count at
    // an edge; in the air a cell of a few px holds arcs that land alike.
    const bool standing = p.onGround != 0;
    const float across = standing ? groundPositionCell : positionCell;
    const float pace = standing ? groundSpeedCell : hSpeedCell;
    return part(p.Position.x, across, 20) | part(p.Position.y, positionCell, 20) << 20 |
           part(p.hSpeed, pace, 8) << 40 | part(p.vSpeed, vSpeedCell, 8) << 48 |
           std::uint64_t{standing} << 56 | std::uint64_t{p.maxSpeed == p.maxRunningSpeed} << 57;
}
} // namespace

bool ReachSearch::reachEnd(Player& player, Enemy& enemy, int direction) {
    // How each state was reached: its keys, after the state at parent (-1 for the first).
    struct Trail {
        int parent;
        HeldKeys held;
    };
    struct Node {
        Actors actors;
        float remaining;
        int trail;
        float priority = 0.0f; // lower first: the distance to go, and the height given up

        // On a way the cells show where the other is not; or standing where the other is in the
        // air; or nearer the end. The place a search got stuck is one the player stood on, on
        // the way on.
        bool nearerThan(const Node& other) const {
            const bool onAWay = priority < WayToEnd::unreachable();
            if (onAWay != (other.priority < WayToEnd::unreachable())) {
                return onAWay;
            }
            const bool standing = actors.player.onGround != 0;
            if (standing != (other.actors.player.onGround != 0)) {
                return standing;
            }
            return remaining < other.remaining;
        }
    };
    std::vector<Trail> trails;
    const auto routeTo = [&](int trail) {
        KeyRoute leg;
        for (; trail >= 0; trail = trails[static_cast<size_t>(trail)].parent) {
            leg.push_back(trails[static_cast<size_t>(trail)].held);
        }
        legs.push_back(keys.size());
        keys.insert(keys.end(), leg.rbegin(), leg.rend());
    };
    auto closer = [](const Node& a, const Node& b) { return a.priority > b.priority; };
    // States are tried nearest the end first, the long way round the cells, so that a pit's floor
    // under the far wall is not taken for the way on; where the cells show no way at all, by the
    // distance alone.
    JumpReach reach = jumpReachOf(player);
    // A frame's steps make a jump's flight a frame or two longer than the arc's own time, and a
    // box may land a sub-move's length past a far corner.
    reach.runningJump += 2.0f * dt * player.maxRunningSpeed + longestSubMove;
    WayToEnd way(cells, reach, direction > 0 ? limits.right : limits.left, endReach, direction);
    const c2AABB startBody = insetBody(player.Position, player.Size);
    // Where the cells show no way from the start to the end at all, no run of key presses gets
    // there: the search only looks for how far on the player gets, for the place to name.
    const bool noWay = way.distance(startBody, player.onGround != 0, jumpHeightOf(player)) >=
                           WayToEnd::unreachable() &&
                       way.aimShortOfTheEnd(startBody, direction);
    const auto priorityOf = [&](const Player& p, float remaining) {
        const float rise = p.onGround != 0   ? jumpHeightOf(p)
                           : p.vSpeed < 0.0f ? p.vSpeed * p.vSpeed / (2.0f * p.gravity)
                                             : 0.0f;
        const float toGo = way.distance(insetBody(p.Position, p.Size), p.onGround != 0, rise);
        return toGo < WayToEnd::unreachable() ? toGo : WayToEnd::unreachable() + remaining;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(closer)> open(closer);
    std::unordered_set<std::uint64_t> seen;
    std::set<std::tuple<int, int, int>> climbedWalls;
    open.push({{player, enemy},
               remaining(player, direction),
               -1,
               priorityOf(player, remaining(player, direction))});
    Node nearest = open.top();

    const Controls groundMoves[] = {
        keysFor(+1, true, false),  keysFor(-1, true, false), keysFor(+1, false, false),
        keysFor(-1, false, false), keysFor(+1, true, true),  keysFor(-1, true, true),
        keysFor(+1, false, true),  keysFor(-1, false, true), keysFor(0, false, true),
        keysFor(0, false, false),
    };
    const Controls airMoves[] = {
        keysFor(+1, true, false),  keysFor(-1, true, false), keysFor(+1, false, false),
        keysFor(-1, false, false), keysFor(0, false, false),
    };
    const auto offer = [&](Node& next) {
        const Player& p = next.actors.player;
        if (seen.insert(cellOf(p)).second) {
            next.remaining = remaining(p, direction);
            // A fall is seldom climbed back, and a pit's floor can lie nearer the end than the
            // rim a jump across it starts from: the height given up counts against a state.
            next.priority = priorityOf(p, next.remaining);
            if (next.nearerThan(nearest)) {
                nearest = next;
            }
            open.push(next);
        }
    };
    int expanded = 0;
    bool cutOff = false;
    for (; !open.empty() && expanded < expansions; ++expanded) {
        const Node node = open.top();
        open.pop();
        if (noWay && node.priority < cells.spacing().x) {
            // Standing where the way the cells show ends.
            nearest = node.nearerThan(nearest) ? node : nearest;
            break;
        }
        if (node.priority >= WayToEnd::unreachable() && !cutOff) {
            // Every state left is where the cells show no way on, even asking less of a jump
            // than the game gives: none of them leads there. A few more, nearest first, only
            // find the place nearest the end to name.
            cutOff = true;
            expanded = std::max(expanded, expansions - cutOffExpansions);
        }
        if (node.remaining == 0.0f) {
            if (!climbAgainst(node.actors, direction, endProbeTime)) {
                routeTo(node.trail);
                return false;
            }
            player = node.actors.player;
            enemy = node.actors.enemy;
            routeTo(node.trail);
            return true;
        }
        const bool standing = node.actors.player.onGround != 0;
        // In the air each key is held for a move, or on until the player lands: an arc is seen
        // through to its landing at once, before the states a fall beside it reaches.
        std::vector<HeldKeys> tries;
        if (standing) {
            for (const Controls& keys : groundMoves) {
                tries.push_back({keys, framesPerGroundMove});
            }
        } else {
            for (const Controls& keys : airMoves) {
                tries.push_back({keys, framesToLand});
                tries.push_back({keys, framesPerMove});
            }
        }
        for (const HeldKeys& tried : tries) {
            const Controls* keys = &tried.keys;
            Node next = node;
            int frame = 0;
            bool broke = false;
            std::vector<Actors> movedFrom; // the actors before each frame of this move
            const int frames = tried.frames;
            for (; frame < frames; ++frame) {
                if (standing && !keys->jump) {
                    movedFrom.push_back(next.actors);
                }
                const bool wasStanding = next.actors.player.onGround != 0;
                if (!step(next.actors, *keys)) {
                    broke = true;
                    break;
                }
                const bool nowStanding = next.actors.player.onGround != 0;
                if (wasStanding && !nowStanding && !keys->jump) {
                    // Walked off an edge: a jump from it may start on any frame of this move up to
                    // the last one on the ground. Which one clears a far corner depends on where
                    // the frames fall, so each is tried, the last first: states that fall into one
                    // cell count once, and the last frame's jump goes furthest.
                    for (int from = frame; from >= 0; --from) {
                        Node jumped{movedFrom[static_cast<size_t>(from)], 0.0f, node.trail};
                        Controls jumpKeys = *keys;
                        jumpKeys.jump = true;
                        if (from > 0) {
                            trails.push_back({jumped.trail, {*keys, from}});
                            jumped.trail = static_cast<int>(trails.size()) - 1;
                        }
                        const int rest = frames - from;
                        const bool held = hold(jumped.actors, jumpKeys, rest);
                        trails.push_back({jumped.trail, {jumpKeys, rest}});
                        jumped.trail = static_cast<int>(trails.size()) - 1;
                        if (!held) {
                            routeTo(jumped.trail);
                            return false;
                        }
                        // Arcs that leave a frame or two apart can share a cell in the air, and
                        // only one of them may clear a far corner: each is also flown on to its
                        // landing with the move's keys, where the cells on the ground tell them
                        // apart.
                        Node flown = jumped;
                        int airFrames = 0;
                        bool within = true;
                        while (within && airFrames < framesToLand &&
                               flown.actors.player.onGround == 0) {
                            within = step(flown.actors, *keys);
                            ++airFrames;
                        }
                        offer(jumped);
                        trails.push_back({jumped.trail, {*keys, airFrames}});
                        flown.trail = static_cast<int>(trails.size()) - 1;
                        if (!within) {
                            routeTo(flown.trail);
                            return false;
                        }
                        offer(flown);
                    }
                }
                if (!standing && nowStanding) {
                    // Landed: the next move may start on the next frame.
                    ++frame;
                    break;
                }
            }
            trails.push_back({node.trail, {*keys, broke ? frame + 1 : frame}});
            next.trail = static_cast<int>(trails.size()) - 1;
            if (broke) {
                routeTo(next.trail);
                return false;
            }
            const Player& p = next.actors.player;
            const int pushed = keys->right ? 1 : keys->left ? -1 : 0;
            const bool pressed =
                pushed != 0 && p.onGround != 0 && std::fabs(p.hSpeed) < pressedSpeed;
            if (pressed && probesLeft > 0 &&
                climbedWalls
                    .insert({static_cast<int>(p.Position.x / positionCell),
                             static_cast<int>(p.Position.y / positionCell), pushed})
                    .second) {
                --probesLeft;
                if (!climbAgainst(next.actors, pushed, wallProbeTime)) {
                    routeTo(next.trail);
                    return false;
                }
            }
            offer(next);
        }
    }
    std::ostringstream failure;
    if (open.empty() || cutOff || noWay) {
        stopped = SearchStop::exhausted;
        failure << "no run of key presses gets within " << endReach << " px of the "
                << (direction > 0 ? "right" : "left") << " end";
    } else {
        stopped = SearchStop::gaveUp;
        failure << "the search gave up after trying " << expanded
                << " moves: no run of key presses it tried gets within " << endReach
                << " px of the " << (direction > 0 ? "right" : "left") << " end";
    }
    brokenLimit = failure.str();
    const Player& there = nearest.actors.player;
    stuckAt = {true, insetBody(there.Position, there.Size), direction};
    routeTo(nearest.trail);
    return false;
}

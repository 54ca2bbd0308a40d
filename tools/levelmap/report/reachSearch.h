#pragma once

#include "enemy.h"
#include "levelCells.h"
#include "levelGeometry.h"
#include "nearbyBlocks.h"
#include "player.h"
#include "reachedRegion.h"
#include "simulation.h"

#include <string>
#include <vector>

class World;

// The keys held for a move: direction +1 right, -1 left, 0 neither; Left Shift; Space.
Controls keysFor(int direction, bool run, bool jump);

// What the player may never do while it is searched: leave the level's outer blocks sideways or
// fall below them, or get its feet higher than one jump above the highest place one can stand.
struct ReachLimits {
    float left, right, bottom; // world px, the outermost block faces
    float highestFeet;         // world px, y grows downward
};

// The limits of the level world holds, for a player that starts where player stands now. The
// world must have blocks.
ReachLimits reachLimitsFor(const World& world, const Player& player);
// The same from a level's blocks and the enclosure and reach already worked out for them.
ReachLimits reachLimitsOf(const std::vector<c2AABB>& blocks, const Enclosure& enclosure,
                          JumpReach reach);

// Which limit the box breaks, as "the player left the level past ..." and where; empty when none.
std::string limitBrokenBy(const ReachLimits& limits, const c2AABB& body);
// How far the box still is from being within reach of the end in direction (+1 right, -1 left):
// px, 0 once it is there.
float distanceToEnd(const ReachLimits& limits, const c2AABB& body, int direction);

// Keys held for a number of frames: a route is a list of these, played from the game's start.
struct HeldKeys {
    Controls keys;
    int frames;
};
using KeyRoute = std::vector<HeldKeys>;

// How a search ended, when it did not reach its end.
enum class SearchStop {
    reached,     // it got there
    limitBroken, // a frame broke one of the limits, or the player never landed
    exhausted,   // every way the search tries was tried
    gaveUp,      // it stopped at its limit of work before trying every way
};

// Where a failed search left the player: the frame that broke a limit, where it still fell after
// a second, or, when no key presses reached an end, the place it got nearest to that end (one
// standing there rather than one in the air, where both are as near).
struct StuckPlace {
    bool found = false;
    c2AABB body{};     // the player's collision box there
    int towardEnd = 0; // +1 or -1 when it could not reach that end; 0 when a limit broke first
};

// The shipped level takes a few hundred expansions an end at any frame time; the widest pit the
// game's jump clears takes some ten thousand, and past twelve thousand at a few of the frame times
// either side of a rate.
constexpr int searchExpansions = 16000;
// Where a rate's own search has failed, the rate fails: the searches around it only tell which of
// its frame times fail too, and give up sooner.
constexpr int spreadExpansions = 2000;

// Plays a level with the game's own step at one frame time, looking for key presses that reach
// its ends. Every frame is checked against the limits; the first one broken ends the search and
// is kept as the fault. The keys that got the player where the search left it are kept as the
// route, from the game's start.
class ReachSearch {
public:
    // The search tries at most expansions moves' states an end before it gives up.
    ReachSearch(World& world, const ReachLimits& limits, float frameTime,
                int expansions = searchExpansions);

    // Steps with no key held until the player stands, for at most a second.
    bool land(Player& player, Enemy& enemy);

    // Tries key presses, best first by the distance still to go, until the player is within reach
    // of the end in direction (+1 right, -1 left); the actors are left where that run ends. A move
    // holds its keys for a thirtieth of a second on the ground and a twelfth in the air, or less
    // where the player lands; one that walks off an edge is also tried with a jump on each of its
    // frames up to the last on the ground, so a jump can start on whichever frame an edge needs.
    // Wherever a move leaves the player pressed against a wall, and at the end it reaches, it also
    // holds toward the wall and jumps again and again: a climb up a wall's side breaks the limits
    // there.
    bool reachEnd(Player& player, Enemy& enemy, int direction);

    const std::string& fault() const { return brokenLimit; }
    SearchStop stop() const { return stopped; }
    const StuckPlace& stuck() const { return stuckAt; }
    // Every cell the player's box covered on any frame so far.
    const ReachedRegion& reached() const { return region; }
    // The keys from the game's start to the end reached last, or to the nearest place a failed
    // search got.
    const KeyRoute& route() const { return keys; }
    // The keys of each leg: the landing, then each end's, as far as they go.
    const std::vector<size_t>& legStarts() const { return legs; }

private:
    struct Actors {
        Player player;
        Enemy enemy;
    };

    bool step(Actors& actors, const Controls& keys);
    bool hold(Actors& actors, const Controls& keys, int frames);
    float remaining(const Player& player, int direction) const;
    bool climbAgainst(const Actors& from, int direction, float seconds);

    ReachLimits limits;
    float dt;
    int expansions;
    int framesPerMove, framesPerGroundMove, framesToLand;
    int probesLeft;
    NearbyBlocks nearby;
    LevelCells cells;
    std::string brokenLimit;
    SearchStop stopped = SearchStop::reached;
    StuckPlace stuckAt;
    ReachedRegion region;
    KeyRoute keys;
    std::vector<size_t> legs;
};

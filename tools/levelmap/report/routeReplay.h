#pragma once

#include "reachSearch.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

class World;

// One leg of a route: the way from where it starts toward one end.
struct RouteLeg {
    int toward = 0;               // +1 right, -1 left
    std::vector<glm::vec2> path;  // the bottom centre of the player's box, in cells
    std::vector<glm::vec2> jumps; // where Space lifts the player off the ground
    std::vector<glm::vec2> runs;  // where Left Shift starts to be held with a direction
};

// The least room the route leaves the player's box while it is in the air: the gap, in world px,
// between the box and a block face it passes under or over. A face counts when it is open (not
// shared with a neighbour) and, for a block top under the box, higher than the ground the jump
// started from and the ground it lands on: the floor a jump leaves and lands on is not something
// it clears.
struct TightestPlace {
    float clearance = 0.0f;  // world px
    glm::vec2 at{0.0f};      // in cells: the middle of the face, where the box passes it
    int row = 0, column = 0; // the block's cell
};

// What the game's own step makes of a route played from its start.
struct ReplayedRoute {
    bool reachesEnds = false; // every leg got to its end, within the limits
    std::vector<RouteLeg> legs;
    std::optional<TightestPlace> tightest;
};

// Plays the keys of a search's route, frame after frame, with the game's own step on a copy of
// world, from the actors as the game starts them: the player's box is checked against limits on
// every frame, and each leg (after the landing) must end within reach of its end. The search's own
// bookkeeping plays no part: this is what a player pressing those keys gets.
ReplayedRoute replayRoute(const World& world, const Player& player, const Enemy& enemy,
                          const ReachLimits& limits, const KeyRoute& route,
                          const std::vector<size_t>& legStarts, float frameTime);

// The same keys, each held for as many seconds as they were at the search's frame time, played
// at another frame time.
KeyRoute retimed(const KeyRoute& route, float from, float to);

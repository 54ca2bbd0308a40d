#pragma once

#include "reachSearch.h"
#include "reachedRegion.h"
#include "world.h"

#include <functional>
#include <string>
#include <vector>

// One plain statement about a level, and whether it holds.
struct ReportLine {
    bool holds;
    std::string text;
};

// What the level tool says about a level: its size; ground under the player's start; whether
// it is closed within reach; whether the play-through search reaches both of its ends.
// With the lines, where the play-through search went, for a picture of it.
struct LevelReport {
    std::vector<ReportLine> lines;
    ReachedRegion reached; // empty when the search did not run
    StuckPlace stuck;      // not found when the search reached both ends, or did not run

    bool allHold() const;
};

// Checks the level that world was built from (grid is the same file, read by readLevelFile),
// with the game's actors placed where the game places them and the search stepping at
// frameTime. Each line goes to decided as soon as it is known, before the next is worked out.
// Needs a current GL context: the actors make GL objects.
LevelReport checkLevel(const TileGrid& grid, World& world, float frameTime,
                       const std::function<void(const ReportLine&)>& decided);

// "1/60 s" for a whole number of frames a second, "0.025 s" otherwise.
std::string frameTimeText(float frameTime);

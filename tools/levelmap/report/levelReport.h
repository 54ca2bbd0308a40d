#pragma once

#include "world.h"

#include <string>
#include <vector>

// One plain statement about a level, and whether it holds.
struct ReportLine {
    bool holds;
    std::string text;
};

// What the level tool says about a level: its size; ground under the player's start; whether
// it is closed within reach; whether the play-through search reaches both of its ends.
struct LevelReport {
    std::vector<ReportLine> lines;

    bool allHold() const;
};

// Checks the level that world was built from (grid is the same file, read by readLevelFile),
// with the game's actors placed where the game places them and the search stepping at
// frameTime. Needs a current GL context: the actors make GL objects.
LevelReport checkLevel(const TileGrid& grid, World& world, float frameTime);

// "1/60 s" for a whole number of frames a second, "0.025 s" otherwise.
std::string frameTimeText(float frameTime);

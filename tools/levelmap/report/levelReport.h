#pragma once

#include "reachSearch.h"
#include "reachedRegion.h"
#include "routeReplay.h"
#include "world.h"

#include <functional>
#include <string>
#include <vector>

// One plain statement about a level, and whether it holds.
struct ReportLine {
    bool holds;
    std::string text;
};

// The frame times, s, the play-through search runs at unless one is asked for. The game's frame
// lasts as long as the display's refresh and its jump arc changes with it: 1/240 for the fastest
// displays, 1/144 for the common fast one, 1/60 for most, 1/30 for a weak machine. Between them
// the arc changes little; a ledge's corner can still let one rate through where the next is
// stopped, so these are the ones a level must pass at.
inline const std::vector<float> playersFrameTimes = {1.0f / 240, 1.0f / 144, 1.0f / 60, 1.0f / 30};

// A display's frame is never exactly its rate's: vsync and the system add jitter of a tenth of a
// millisecond and more, and the game steps by whatever frame time it gets. So each rate's verdict
// comes from searches at frame times spread this far either side of it, in this many steps, the
// rate's own in the middle, and a rate holds only where all of them do.
constexpr float frameSpreadShare = 0.04f;
constexpr int frameSpreadSteps = 5;
// The frame times searched for the rate frameTime, in order, frameTime itself exactly.
std::vector<float> spreadAround(float frameTime);

// World px of room along the route under which the tightest place's line warns.
constexpr float tightClearance = 4.0f;

// What the level tool says about a level: its size; ground under the player's start; whether
// it is closed within reach; whether the play-through search reaches both of its ends, at each
// frame time. With the lines, where one of the searches went, for a picture of it.
struct LevelReport {
    std::vector<ReportLine> lines;
    ReachedRegion reached;         // empty when the search did not run
    StuckPlace stuck;              // not found when the search reached both ends, or did not run
    float pictureFrameTime = 0.0f; // the search reached and stuck are of: the first that failed
    // The route of that search, played again: for a passing level the route at the slowest rate.
    ReplayedRoute route;
    float routeFrameTime = 0.0f; // the frame time the route was played at
    float routeRate = 0.0f;      // the rate whose spread that frame time is of

    bool allHold() const;
};

// Checks the level that world was built from (grid is the same file, read by readLevelFile),
// with the game's actors placed where the game places them and searches stepping at the frame
// times spread around each of frameTimes (at least one), each on its own copy of the world and
// the actors. The searches that end alike share one line, which names their rates: those whose
// whole spread reaches both ends, and those stopped by one reason (or, where none is read, by one
// kind of broken limit), each line in the order of its first rate; where only part of a rate's
// spread fails, the line names the frame times that fail ("fails at 1/30 s frames from 0.032 to
// 0.0333 s, ..."); a shared line names where the first of them got stuck. A level that passes
// ends with the tightest place along its route.
// Each line goes to decided as soon as it is known. Needs a current GL context: the actors make GL
// objects, before the searches start.
LevelReport checkLevel(const TileGrid& grid, const World& world,
                       const std::vector<float>& frameTimes,
                       const std::function<void(const ReportLine&)>& decided);

// "1/60 s" for a whole number of frames a second, "0.025 s" otherwise; for several,
// "1/144, 1/60 and 0.025 s".
std::string frameTimesText(const std::vector<float>& frameTimes);

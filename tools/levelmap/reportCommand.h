#pragma once

#include <string>

// Prints the report on a level, each line as soon as it is decided, and, when mapPath is not
// empty, draws its map there. A failing report always draws the map, with where the play-through
// search went and where it got stuck, at mapPath or else at ../level-report/LEVEL.png beside
// bin/, and then prints "picture: " and the picture's absolute path on a line of its own. Needs
// a display for the hidden GL context: the game's classes make GL objects. Returns the exit
// status.
int reportOnLevel(const std::string& levelPath, const std::string& mapPath, float frameTime);

// Draws the tile legend from the terrain sheet; no GL.
int drawLegend(const std::string& path);

// Empty when the report on levelPath can run: the terrain sheet is read, the picture it may draw
// has a folder it can be written in, and the hidden GL context is made. Otherwise why not, in
// one line. A command that writes a level before its report asks this first.
std::string whyReportCannotRun(const std::string& levelPath, const std::string& mapPath);

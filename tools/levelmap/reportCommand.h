#pragma once

#include <string>

// Prints the report on a level and, when mapPath is not empty, draws its map there. Needs a
// display for the hidden GL context: the game's classes make GL objects. Returns the exit status.
int reportOnLevel(const std::string& levelPath, const std::string& mapPath, float frameTime);

// Draws the tile legend from the terrain sheet; no GL.
int drawLegend(const std::string& path);

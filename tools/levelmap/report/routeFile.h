#pragma once

#include "levelReport.h"

#include <string>
#include <vector>

// The route a check kept, as the small JSON file the Tiled side draws: the frame time and rate
// it was played at, whether it reaches both ends, each leg's path, jump starts and run starts, and
// the tightest place or null. Every x, y is in the level's cells: x from the left edge of column
// 0, y from the top edge of line 1.
std::string routeJson(const LevelReport& report);

// Empty when the route may be written at path: not a link, not a folder or other non-file, and
// not one of inputs by any name; a file there already must be empty or a route file. Otherwise
// one line, the path first, saying why not. Changes nothing.
std::string whyNotRouteFile(const std::string& path, const std::vector<std::string>& inputs);

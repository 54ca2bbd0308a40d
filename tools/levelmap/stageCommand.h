#pragma once

#include <string>

// levelmap --stage MAP LEVEL: writes the level a Tiled map holds, auto-tiled, in the shipped
// file's layout, and no report, so that the level can be played at once. A map that would lose
// or change the level is refused with one line on standard error and the status 2, and the
// level file is left as it was. File work only: no display.
int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath);

#pragma once

#include <string>

// Writes the level a Tiled map holds, in the shipped file's layout, then prints the level's
// report (its search stepping at frameTime) and returns its status. Reading and writing need no
// display; the report does. A map that would lose or change the level is refused in one line, with
// the level file untouched.
int levelFromTiled(const std::string& mapPath, const std::string& levelPath, float frameTime);

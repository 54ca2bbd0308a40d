#pragma once

#include <string>

// levelmap --autotile LEVEL: rewrites the level file's blocks from their neighbours and prints one
// line saying how many changed. A file that holds no level, or one that cannot be rewritten, gives
// one line on standard error and the status 2, with the file left as it was. Needs no display.
int autoTileLevelFile(const std::string& levelPath);

#pragma once

#include <string>

// levelmap --stage MAP LEVEL: writes the level a Tiled map holds, auto-tiled, in the shipped
// file's layout, and no report, so that the level can be played at once. A map that would lose
// or change the level, an empty path, or a level that cannot be written, is refused with one
// line on standard error and the status 2, and the level file is left as it was. File work only:
// no display.
int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath);

// levelmap --stage-from-here MAP LEVEL: as --stage, from the map's "play from here" marker when
// it holds one that counts (see playMarker.h; saying so in one line on standard output), from the
// start otherwise: the level is written shifted so that the marker's cell stands at the player's
// fixed start. A marker off the map, or one where the player's box would overlap a block, is
// refused. Of several markers the first in the map's file is used, and one notice on standard
// error names it and the others.
int stageLevelToPlayFromHere(const std::string& mapPath, const std::string& levelPath);

#pragma once

#include <string>

// levelmap --stage MAP LEVEL: writes the level a Tiled map holds, auto-tiled, in the shipped
// file's layout, and no report, so that the level can be played at once. A map that would lose
// or change the level, an empty path, or a level that cannot be written, is refused with one
// line on standard error and the status 2, and the level file is left as it was. File work only:
// no display.
int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath);

// levelmap --stage-from-here MAP LEVEL: as --stage, from the map's "play from here" marker when
// it holds one that counts (see playMarker.h), from the start otherwise. The game always starts
// the player at one place, so the level is written moved by whole cells under it: the player's
// box starts centred as near the marker's x, and its feet as near the marker's y, as the cells
// allow (within half a cell each way), or, where that would put the box into a block, at the next
// such place on the marker's other side (within a cell); it falls from there to whatever lies
// below. One line on standard output says how far from the marker, in map px, the box starts. A
// marker off the map, or one where the box would overlap a block at all four places, is refused,
// naming the block in the way at the nearest. Of several markers the first in the map's file is
// used, and one notice on standard error names it and the others.
int stageLevelToPlayFromHere(const std::string& mapPath, const std::string& levelPath);

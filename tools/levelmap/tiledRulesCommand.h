#pragma once

#include <string>

// levelmap --tiled-rules FOLDER [TILESET.tsx]: writes the auto-tiler's rules for Tiled's
// AutoMapping into FOLDER, as rules.txt and the one rule map it names. A map in that folder
// painted with the tileset (the same file) gets its grass, edges and corners from Map > AutoMap
// and from AutoMap While Drawing, as --autotile gives them; Tiled never fills a cell left empty.
// A folder that does not exist, or a tileset that is not the terrain sheet's, gives one line on
// standard error and the status 2 with nothing written. Needs no display.
int writeTiledRules(const std::string& folder, const std::string& tilesetPath);

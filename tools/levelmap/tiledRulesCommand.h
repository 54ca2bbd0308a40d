#pragma once

#include <string>

// levelmap --tiled-rules FOLDER [TILESET.tsx]: writes the auto-tiler's rules for Tiled's
// AutoMapping into FOLDER, as rules.txt and the one rule map it names. A map in that folder
// painted with the tileset (the same file) gets its grass, edges and corners from Map > AutoMap
// and from AutoMap While Drawing, as --autotile gives them; Tiled never fills a cell left empty.
// Each file goes in through a temporary file and a rename. rules.txt is rewritten only while it is
// as the tool wrote it (its first line carries a checksum of the rest); a rules.txt changed since,
// or one the tool never wrote, is the designer's: it is never replaced; when it lists the rule
// map already, the rule map alone is written (one line on standard error says so of a file the
// tool once wrote), otherwise nothing is. A FOLDER that is missing, a file or a loop of links, a
// tileset that is not the terrain sheet's, a rules.txt that is a folder, a pipe, past a megabyte
// or unreadable, the designer's rules.txt that does not list the rule map, a rule map path
// holding anything but a Tiled map, or a file that cannot be replaced (read-only, a folder) gives
// one line on standard error and the status 2, decided before either file is written. Needs no
// display.
int writeTiledRules(const std::string& folder, const std::string& tilesetPath);

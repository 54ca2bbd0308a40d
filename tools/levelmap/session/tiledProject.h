#pragma once

#include <string>

// levelmap --tiled-project FOLDER MAP CHECKER [--new-view]: the Tiled project the working map
// opens in, FOLDER/terrain.tiled-project, and its session, FOLDER/terrain.tiled-session.
// The project's two commands work on the file Tiled names them (%mapfile) and never have Tiled
// save the map first, so only the designer's own Save writes it: "Play this map" is this tool's
// --play into FOLDER/../level-play, "Check this map" is CHECKER --check into
// FOLDER/../level-check with the build's bin/. Both are there for the project's extension, which
// runs them (F5, F6 and its items in the Map menu) and waits for each: Tiled 1.8 and 1.11 crash
// when they quit while a command they started still runs, so neither is enabled for Tiled to run
// from File > Commands, which leaves a disabled command out. The session keeps the designer's own
// choices (AutoMap While Drawing among them) and opens the map; with --new-view, or when the
// session holds no view of the map, at a zoom where blocks show, centred on the player's start as
// the map marks it. Exits 0, or 2 with one line, writing neither file, when one cannot be written.
int writeTiledProject(const std::string& folder, const std::string& mapPath,
                      const std::string& checker, bool newView);

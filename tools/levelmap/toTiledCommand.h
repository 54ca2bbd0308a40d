#pragma once

#include <string>

// Writes a Tiled map of a level: XML for a .tmx path, JSON for .tmj or .json, through the
// tileset at tilesetPath (named in the map relative to the map's folder). File work only: no
// display, no GL. A map path that is the level or the tileset, or holds anything but a Tiled map,
// is refused (see outputPath.h). Returns the exit status; nothing is written when anything is
// refused. Given an earlier map of the level (--markers-from OLD), its "play from here"
// markers are put back on the new map's layer of that name, where they stood (see playMarker.h);
// an earlier map that cannot be read gives one notice on standard error once the map is written
// without them. Given the route file the check wrote (--route-from ROUTE.json), the map carries
// it on a locked layer of its own on top (see routeLayer.h), which the import passes over; a file
// that is no route is refused.
int levelToTiled(const std::string& levelPath, const std::string& mapPath,
                 const std::string& tilesetPath, const std::string& markersFrom = "",
                 const std::string& routeFrom = "");

#pragma once

#include "mapToWrite.h"

#include <string>
#include <vector>

// The route the check found, as the objects of its layer on a map: read from the route file the
// check writes (levelmap --route ROUTE.json), whose places are in the level's cells, and put in
// map px by the map's tile size. Each leg is one polyline, "route to the right end" or "route
// to the left end", along the bottom centre of the player's box; a point "jump" where each jump
// starts, "run" where each run begins, and "tightest place" where the route comes closest to a
// block, when the file names one. A leg's polyline is thinned to the points a map's tag holds,
// so every map written with it imports. Otherwise one line, the path first, saying why the file
// is no route: not a plain file, past the size a map may have, or not what the check writes.
struct RouteLayer {
    std::vector<MapObjectToWrite> objects;
    std::string problem;
};
RouteLayer routeLayerFrom(const std::string& path, int tileWidth, int tileHeight);

#pragma once

#include "tiled/tiledMap.h"

#include <optional>
#include <vector>

// Where a designer asks a play-through to start: an object on the map's object layer named
// "play from here", which the export adds empty. A point marks where the player's feet go; a
// rectangle (or a tile object) stands the player's feet on the middle of its bottom edge.
struct MapPoint {
    double x, y; // map px
};

// The first marker on a layer of that name (the export's own, or one the designer added, in a
// group or not) among a map's object layers; none when no such layer holds an object.
std::optional<MapPoint> playFromHereMarker(const std::vector<TiledObjectLayer>& objectLayers);

#pragma once

#include <optional>
#include <string>

// Where a designer asks a play-through to start: an object on the map's object layer named
// "play from here", which the export adds empty. A point marks where the player's feet go; a
// rectangle (or a tile object) stands the player's feet on the middle of its bottom edge.
struct MapPoint {
    double x, y; // map px
};

inline const char* const playFromHereLayer = "play from here";

// The first marker of the first layer of that name, in either of Tiled's formats, searched
// through groups too; none when there is no such layer, no object on it, or the file cannot be
// read. Meant for a map the import has already taken, which is then known to be well formed.
std::optional<MapPoint> playFromHereMarker(const std::string& mapPath);

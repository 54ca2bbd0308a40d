#pragma once

#include <optional>
#include <string>

// Where a designer asks a play-through to start: an object on the map's object layer named
// "play from here", which the export adds empty. A point marks where the player's feet go; a
// rectangle (or a tile object) stands the player's feet on the middle of its bottom edge.
struct MapPoint {
    double x, y; // map px
};

// The first marker on a layer of that name (the export's own, or one the designer added), in
// either of Tiled's formats, searched through groups too; none when no such layer holds an
// object, or the file cannot be read. Meant for a map the import has already taken, which is then
// known to be well formed.
std::optional<MapPoint> playFromHereMarker(const std::string& mapPath);

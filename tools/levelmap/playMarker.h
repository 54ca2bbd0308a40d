#pragma once

#include "level/levelShift.h"
#include "tiled/tiledMap.h"

#include <string>
#include <vector>

// Where a designer asks a play-through to start: an object on a map's object layer named
// "play from here", which the export adds empty. A point marks where the player's feet go (the
// middle of its box's bottom edge); a rectangle (or a tile object) puts them on the middle of its
// bottom edge. Each is taken where Tiled draws it: moved by its layer's and groups' offsets and
// turned with its rotation. Hidden markers, and markers on hidden layers, do not count.
struct MapPoint {
    double x, y; // map px
};

struct PlayMarker {
    std::string name;
    MapPoint feet;
};

// Where Tiled draws an object's feet: a turned rectangle's bottom edge turns with it.
MapPoint feetOf(const TiledObject& object, const TiledObjectLayer& layer);

// Every marker that counts, in the order of the map's file: its layers from the bottom of Tiled's
// Layers view up, the objects of each in the order Tiled keeps them. The first is the one played
// from.
std::vector<PlayMarker> playFromHereMarkers(const std::vector<TiledObjectLayer>& objectLayers);

// A point of the map counted in the level's cells: one map tile a cell, whatever the game's
// spacing of columns.
CellPlace cellPlaceOf(MapPoint point);

// The cell a point of the map lies in; a point on a cell's bottom edge stands on the cell below,
// so it belongs to the one above. The point must lie on the map (see offMap).
LevelCell cellUnder(MapPoint point);

// Empty when the point lies on a map of so many cells; otherwise where it lies and how far off,
// as the end of a sentence ("at x 3360, y 700 map px, 1 column past the map's right edge (…)").
// Decided on the point itself, in floating point, so a place however far off is named as it is.
std::string offMap(MapPoint point, int columns, int rows);

// "at x 46, y 48 (line 49, column 47)", and " (\"spawn\")" after it for a named marker; a marker
// off a map of so many cells is named by its place in map px.
std::string markerText(const PlayMarker& marker, int columns, int rows);

// The markers of an earlier map of the level, for a new map to carry: every object of its
// "play from here" layers, shown or hidden, each at the place Tiled drew it (the new layer has no
// offset) and hidden when it or a layer around it was, a tile object as the rectangle it covered
// (the new map need not hold its tile). problem, when not empty, says why none could be taken.
struct KeptMarkers {
    std::vector<TiledObject> objects;
    std::string problem;
};
KeptMarkers markersToKeep(const std::string& earlierMapPath);

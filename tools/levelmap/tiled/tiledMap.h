#pragma once

#include "layerData.h"
#include "terrainTileset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A Tiled map as the level tool reads and writes it: Tiled's XML (.tmx) or JSON (.tmj, .json).

// A tileset as a map uses it. An external one is read from its own file, which may be in either
// format whatever the map's is.
struct TiledTileset {
    std::uint32_t firstGid = 0;
    TilesetShape shape;
    std::string problem; // empty, or why the tileset's own file could not be read
};

struct TiledTileLayer {
    std::string name;
    LayerGids data;
};

// An object on an object layer, a rectangle or (with no size) a point, in map px from the map's
// top left corner, as Tiled's own x, y show it. A tile object (one showing a tile) hangs above
// its x, y; every other shape lies below it. Tiled turns it about its x, y, clockwise.
struct TiledObject {
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
    double rotation = 0; // degrees
    bool showsTile = false;
    bool visible = true;
};

// What a layer takes from the groups around it, as the formats walk down to it.
struct LayerPlacement {
    double offsetX = 0, offsetY = 0; // map px
    bool visible = true;
};

// Where Tiled draws a layer's objects: its own offset plus every enclosing group's, and hidden
// when it or any group around it is.
struct TiledObjectLayer {
    std::string name;
    std::vector<TiledObject> objects;
    double offsetX = 0, offsetY = 0; // map px
    bool visible = true;
};

// What a map file says, before any check of whether it holds a level.
struct TiledMap {
    std::string error; // empty when the file is a Tiled map
    std::string orientation;
    bool infinite = false;
    int width = 0, height = 0; // tiles
    std::vector<TiledTileset> tilesets;
    std::vector<TiledTileLayer> tileLayers;     // every tile layer, those in groups too
    std::vector<TiledObjectLayer> objectLayers; // every object layer, those in groups too
};

// Reads an external tileset by the source a map names it with. The formats parse a map's text
// through one, so where the files are found is decided by whoever holds the map's path.
using ExternalTilesetReader = std::function<TiledTileset(const std::string& source)>;

// A box on the map's starts layer, in map px, as the export writes it and the import checks it.
struct MapBox {
    std::string name;
    double x, y, width, height;
};

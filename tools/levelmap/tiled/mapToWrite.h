#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A map the level tool writes, in the shape both of Tiled's formats hold. Each layer's and each
// object's id is given here, once, as it is added, so the formats' writers only serialise it.

// A polyline's point, in map px from its object's x, y.
struct PolylinePoint {
    double x = 0, y = 0;
};

// An object as it is written: a rectangle, a point, or a polyline through points given from the
// object's x, y, as Tiled keeps them.
struct MapObjectToWrite {
    enum class Shape { rectangle, point, polyline };
    int id = 0; // given when it is added to its layer
    std::string name;
    Shape shape = Shape::rectangle;
    double x = 0, y = 0, width = 0, height = 0; // map px; no size but for a rectangle
    double rotation = 0;                        // degrees, clockwise about x, y
    bool visible = true;
    std::vector<PolylinePoint> polyline; // from x, y
};

// A tile layer holds gids, row by row from the top (0 is empty); an object layer objects.
struct MapLayerToWrite {
    int id = 0;
    std::string name;
    bool isTileLayer = false;
    bool locked = false;
    std::vector<std::uint32_t> gids;
    std::vector<MapObjectToWrite> objects;
};

class MapToWrite {
public:
    MapToWrite() = default;
    // An orthogonal map of width x height tiles of tileWidth x tileHeight px, drawn with one
    // external tileset: its source is relative to the map's folder.
    MapToWrite(int width, int height, int tileWidth, int tileHeight, std::uint32_t firstGid,
               std::string tilesetSource);

    // Layers are drawn in the order they are added, the first at the bottom. Each returns the
    // layer's place in layers(), to add objects by.
    size_t addTileLayer(const std::string& name, std::vector<std::uint32_t> gids);
    size_t addObjectLayer(const std::string& name, bool locked);
    void addObject(size_t layer, MapObjectToWrite object);

    // "#rrggbb", or empty for Tiled's own.
    void setBackgroundColour(const std::string& colour) { background = colour; }
    // AutoMapping's map property: cells outside the map match as empty ones.
    void setMatchOutsideMap(bool match) { matchOutside = match; }

    int width() const { return columns; }
    int height() const { return rows; }
    int tileWidth() const { return tileW; }
    int tileHeight() const { return tileH; }
    std::uint32_t firstGid() const { return first; }
    const std::string& tilesetSource() const { return tileset; }
    const std::string& backgroundColour() const { return background; }
    bool matchesOutsideMap() const { return matchOutside; }
    const std::vector<MapLayerToWrite>& layers() const { return written; }
    int nextLayerId() const { return static_cast<int>(written.size()) + 1; }
    int nextObjectId() const { return objects + 1; }

private:
    int columns = 0, rows = 0, tileW = 0, tileH = 0;
    std::uint32_t first = 1;
    std::string tileset, background;
    bool matchOutside = false;
    std::vector<MapLayerToWrite> written;
    int objects = 0;
};

#include "playMarker.h"

#include "report/levelCells.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledFile.h"
#include "tiled/tiledLevel.h"

#include <cmath>
#include <new>
#include <sstream>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Enough digits that any place the import takes (up to 1e12 px, plus offsets) is written whole.
constexpr int placeDigits = 15;
constexpr double pi = 3.14159265358979323846;

// The sine and cosine of a clockwise turn, exact for the quarter turns Tiled's rotate tool
// makes, so a turned marker on a cell's edge stays on that edge.
struct Turn {
    double sine, cosine;
};
Turn turnOf(double degrees) {
    const double angle = std::fmod(degrees, 360.0) + (degrees < 0 ? 360.0 : 0.0);
    const Turn quarters[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    if (std::fmod(angle, 90.0) == 0.0) {
        return quarters[int(angle / 90.0) % 4];
    }
    return {std::sin(angle * pi / 180.0), std::cos(angle * pi / 180.0)};
}

// Where a point that lies (alongX, alongY) from an object's x, y is drawn once the object turns.
MapPoint turned(double degrees, double alongX, double alongY) {
    const Turn turn = turnOf(degrees);
    return {alongX * turn.cosine - alongY * turn.sine, alongX * turn.sine + alongY * turn.cosine};
}

std::string number(double value) {
    std::ostringstream text;
    text.precision(placeDigits);
    text << value;
    return text.str();
}

std::string counted(double count, const char* one, const char* many) {
    return number(count) + " " + (count == 1 ? one : many);
}
} // namespace

MapPoint feetOf(const TiledObject& object, const TiledObjectLayer& layer) {
    // A tile object hangs above its x, y, every other shape lies below it; Tiled turns both
    // about their x, y.
    const MapPoint along =
        turned(object.rotation, object.width / 2.0, object.showsTile ? 0.0 : object.height);
    return {layer.offsetX + object.x + along.x, layer.offsetY + object.y + along.y};
}

std::vector<PlayMarker> playFromHereMarkers(const std::vector<TiledObjectLayer>& objectLayers) {
    std::vector<PlayMarker> markers;
    for (const TiledObjectLayer& layer : objectLayers) {
        if (layer.name != TiledLevelLayers::playFromHere || !layer.visible) {
            continue;
        }
        for (const TiledObject& object : layer.objects) {
            if (object.visible) {
                markers.push_back({object.name, feetOf(object, layer)});
            }
        }
    }
    return markers;
}

CellPlace cellPlaceOf(MapPoint point) {
    return {point.x / TerrainSheet::tilePixels, point.y / TerrainSheet::tilePixels};
}

LevelCell cellUnder(MapPoint point) {
    return {int(std::floor(point.x / TerrainSheet::tilePixels)),
            int(std::ceil(point.y / TerrainSheet::tilePixels)) - 1};
}

std::string offMap(MapPoint point, int columns, int rows) {
    const double column = std::floor(point.x / TerrainSheet::tilePixels);
    const double row = std::ceil(point.y / TerrainSheet::tilePixels) - 1;
    std::string where;
    if (column < 0) {
        where = counted(-column, "column", "columns") + " left of the map's left edge";
    } else if (column >= columns) {
        where = counted(column - columns + 1, "column", "columns") + " past the map's right edge";
    }
    const std::string joint = where.empty() ? "" : " and ";
    if (row < 0) {
        where += joint + counted(-row, "row", "rows") + " above the map's top";
    } else if (row >= rows) {
        where += joint + counted(row - rows + 1, "row", "rows") + " below the map's bottom";
    }
    if (where.empty()) {
        return where;
    }
    return "at x " + number(point.x) + ", y " + number(point.y) + " map px, " + where +
           " (the map is " + std::to_string(columns) + " × " + std::to_string(rows) + " cells, " +
           std::to_string(columns * TerrainSheet::tilePixels) + " × " +
           std::to_string(rows * TerrainSheet::tilePixels) + " px)";
}

std::string markerText(const PlayMarker& marker, int columns, int rows) {
    const std::string name = marker.name.empty() ? "" : " (\"" + marker.name + "\")";
    const std::string off = offMap(marker.feet, columns, rows);
    if (!off.empty()) {
        return off + name;
    }
    const LevelCell cell = cellUnder(marker.feet);
    return "at " + cellName(cell.row, cell.column) + name;
}

KeptMarkers markersToKeep(const std::string& earlierMapPath) {
    KeptMarkers kept;
    TiledMap earlier;
    try {
        earlier = readTiledMap(earlierMapPath);
    } catch (const std::bad_alloc&) {
        earlier.error = "more than this machine's memory holds";
    }
    if (!earlier.error.empty()) {
        kept.problem = earlierMapPath + ": " + earlier.error;
        return kept;
    }
    for (const TiledObjectLayer& layer : earlier.objectLayers) {
        if (layer.name != TiledLevelLayers::playFromHere) {
            continue;
        }
        for (TiledObject object : layer.objects) {
            if (object.showsTile) {
                // The rectangle's top left corner, about which Tiled turns it, is the tile's
                // turned by as much about the tile's bottom left one.
                const MapPoint corner = turned(object.rotation, 0.0, -object.height);
                object.x += corner.x;
                object.y += corner.y;
                object.showsTile = false;
            }
            object.x += layer.offsetX;
            object.y += layer.offsetY;
            object.visible = object.visible && layer.visible;
            kept.objects.push_back(object);
        }
    }
    return kept;
}

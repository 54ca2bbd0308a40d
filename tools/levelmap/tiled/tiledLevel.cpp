#include "tiledLevel.h"

#include "actorMotion.h"
#include "importLimits.h"
#include "sceneStart.h"
#include "startsCheck.h"
#include "tiledFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Tiled keeps a cell's flips and rotations in the top bits of its global id.
constexpr std::uint32_t flipBits = 0xf0000000u;

std::string hexColour(glm::vec3 colour) {
    auto byte = [](float share) { return static_cast<int>(std::lround(share * 255.0f)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(colour.r), byte(colour.g),
                  byte(colour.b));
    return text;
}

// A rectangle of the scene in map px: one map tile a grid cell, columns at the game's spacing.
// Its name gives its size in world px, the unit the report speaks in.
MapBox boxOf(const std::string& what, glm::vec2 position, glm::vec2 size) {
    const double tileX =
        TerrainSheet::tilePixels / (SceneStart::blockSize.x * World::columnSpacing);
    const double tileY = TerrainSheet::tilePixels / double(SceneStart::blockSize.y);
    const std::string name = what + " (" + std::to_string(std::lround(size.x)) + " × " +
                             std::to_string(std::lround(size.y)) + ")";
    return {name, position.x * tileX, position.y * tileY, size.x * tileX, size.y * tileY};
}

// The box the collision response moves, inside the sprite: what fits through a gap or under a
// ceiling. Its label sits below the sprite's, where the box's top edge is.
MapBox bodyBoxOf(const std::string& what, glm::vec2 position, glm::vec2 size) {
    const c2AABB body = insetBody(position, size);
    return boxOf(what, {body.min.x, body.min.y},
                 {body.max.x - body.min.x, body.max.y - body.min.y});
}

// ---- Tuning ---------------------------------------------------------------------------------
// Names a line quotes, each cut short as any quote is: past these, how many more there are.
constexpr size_t mostQuotedNames = 3;

// The starts' boxes are for the eye: six figures, as Tiled shows them, well within the starts
// check's reach.
double forTheEye(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

MapObjectToWrite rectangleOf(const std::string& name, double x, double y, double width,
                             double height) {
    MapObjectToWrite rectangle;
    rectangle.name = name;
    rectangle.x = x;
    rectangle.y = y;
    rectangle.width = width;
    rectangle.height = height;
    return rectangle;
}

template <typename Layer> std::string quotedNames(const std::vector<Layer>& layers) {
    const size_t quoted = std::min(layers.size(), mostQuotedNames);
    const size_t more = layers.size() - quoted;
    std::string names;
    for (size_t i = 0; i < quoted; ++i) {
        names += i == 0 ? "" : i + 1 == layers.size() ? " and " : ", ";
        names += "\"" + excerpt(layers[i].name) + "\"";
    }
    return more == 0 ? names : names + " and " + std::to_string(more) + " more";
}

// The object layers the export did not write: the import takes the terrain alone.
std::vector<TiledObjectLayer> ignoredLayers(const TiledMap& map) {
    std::vector<TiledObjectLayer> ignored;
    for (const TiledObjectLayer& layer : map.objectLayers) {
        if (layer.name != TiledLevelLayers::starts &&
            layer.name != TiledLevelLayers::playFromHere && layer.name != TiledLevelLayers::route) {
            ignored.push_back({layer.name, {}});
        }
    }
    return ignored;
}

// The tileset a global id belongs to, as Tiled 1.8 decides: the one with the largest first id not
// above it and, of tilesets that share a first id, the last in the map (Tiled saves an empty
// tileset with the first id of the one after it). Null when every tileset starts above it.
const TiledTileset* ownerOf(const std::vector<TiledTileset>& tilesets, std::uint32_t id) {
    const TiledTileset* owner = nullptr;
    for (const TiledTileset& tileset : tilesets) {
        if (tileset.firstGid <= id && (owner == nullptr || tileset.firstGid >= owner->firstGid)) {
            owner = &tileset;
        }
    }
    return owner;
}

// Empty when the tileset is the terrain sheet, whichever of the map's copies of it.
std::string unlikeTerrain(const TiledTileset& tileset) {
    return tileset.problem.empty() ? unlikeTerrainSheet(tileset.shape) : tileset.problem;
}

std::string whyNoTerrain(const std::vector<TiledTileset>& tilesets) {
    if (tilesets.empty()) {
        return "it has no tileset; it needs the terrain sheet's, terrainFile/terrain.tsx";
    }
    std::string why;
    for (const TiledTileset& tileset : tilesets) {
        if (unlikeTerrain(tileset).empty()) {
            return std::string();
        }
        why +=
            (why.empty() ? "" : "; ") + ("its tileset \"" + tileset.shape.name +
                                         "\" is not the terrain sheet: " + unlikeTerrain(tileset));
    }
    return why;
}

// Empty when the cell holds no tile or a terrain tile, with its code in code; otherwise what is
// wrong with it.
std::string problemWith(std::uint32_t gid, const std::vector<TiledTileset>& tilesets,
                        unsigned int& code) {
    code = 0;
    const std::uint32_t id = gid & ~flipBits;
    if (id == 0) {
        return std::string(); // Tiled reads a flipped nothing as nothing
    }
    if ((gid & flipBits) != 0) {
        return "a flipped or rotated tile, which the game cannot draw";
    }
    const TiledTileset* owner = ownerOf(tilesets, id);
    if (owner == nullptr) {
        return "global id " + std::to_string(id) + ", which no tileset holds";
    }
    const std::string unlike = unlikeTerrain(*owner);
    if (!unlike.empty()) {
        return "a tile of the tileset \"" + owner->shape.name +
               "\", which is not the terrain sheet: " + unlike;
    }
    if (id - owner->firstGid >= static_cast<std::uint32_t>(TerrainSheet::tileCount)) {
        return "global id " + std::to_string(id) + ", past the terrain sheet's last tile (" +
               std::to_string(std::uint64_t(owner->firstGid) + TerrainSheet::tileCount - 1) + ")";
    }
    code = id - owner->firstGid;
    return std::string();
}

std::string mapProblem(const TiledMap& map) {
    if (!map.error.empty()) {
        return map.error;
    }
    if (map.infinite) {
        return "an infinite map; the level has a fixed size (untick Infinite in the map's "
               "properties)";
    }
    if (map.orientation != "orthogonal") {
        return "a map of \"" + map.orientation + "\" orientation, not orthogonal";
    }
    if (map.tileLayers.empty()) {
        return "no tile layer; the level is one tile layer";
    }
    if (map.tileLayers.size() > 1) {
        return std::to_string(map.tileLayers.size()) + " tile layers, " +
               quotedNames(map.tileLayers) +
               ", where the level is one; merge them into one in Tiled (Layer, Merge Layer Down)";
    }
    const std::string noTerrain = whyNoTerrain(map.tilesets);
    if (!noTerrain.empty()) {
        return noTerrain;
    }
    const TiledTileLayer& layer = map.tileLayers.front();
    if (!layer.data.error.empty()) {
        return "layer \"" + layer.name + "\": " + layer.data.error;
    }
    return startsMoved(map, TiledLevelLayers::starts, startMarkers());
}

LevelFile levelOfReadMap(const TiledMap& map) {
    LevelFile level;
    level.error = mapProblem(map);
    if (!level.error.empty()) {
        return level;
    }
    const TiledTileLayer& layer = map.tileLayers.front();
    const size_t width = static_cast<size_t>(map.width);
    level.grid.assign(static_cast<size_t>(map.height), std::vector<unsigned int>(width, 0));
    for (size_t i = 0; i < layer.data.gids.size(); ++i) {
        const size_t x = i % width, y = i / width;
        const std::string cell = problemWith(layer.data.gids[i], map.tilesets, level.grid[y][x]);
        if (!cell.empty()) {
            level.error = "layer \"" + layer.name + "\" at x " + std::to_string(x) + ", y " +
                          std::to_string(y) + " (line " + std::to_string(y + 1) + ", column " +
                          std::to_string(x + 1) + " of the level): " + cell;
            level.grid.clear();
            return level;
        }
    }
    return level;
}
} // namespace

std::vector<MapBox> startMarkers() {
    return {boxOf("player start, sprite", SceneStart::playerStart, SceneStart::playerSize),
            bodyBoxOf("player collision box", SceneStart::playerStart, SceneStart::playerSize),
            boxOf("enemy start, sprite", SceneStart::enemyStart, SceneStart::enemySize)};
}

LevelAsMap mapOfLevel(const TileGrid& grid, const std::string& tilesetPath,
                      const std::vector<TiledObject>& markersCarriedOver,
                      const std::optional<std::vector<MapObjectToWrite>>& route) {
    constexpr std::uint32_t firstGid = 1;
    const int width = static_cast<int>(grid.front().size());
    std::vector<std::uint32_t> gids;
    for (size_t row = 0; row < grid.size(); ++row) {
        for (size_t column = 0; column < grid.front().size(); ++column) {
            const unsigned int code = column < grid[row].size() ? grid[row][column] : 0;
            if (code >= static_cast<unsigned int>(TerrainSheet::tileCount)) {
                LevelAsMap refused;
                refused.error = "line " + std::to_string(row + 1) + ", column " +
                                std::to_string(column + 1) + " holds code " + std::to_string(code) +
                                ", which has no tile on the terrain sheet (codes 0 to " +
                                std::to_string(TerrainSheet::tileCount - 1) + ")";
                return refused;
            }
            gids.push_back(code == 0 ? 0 : code + firstGid);
        }
    }
    LevelAsMap result{MapToWrite(width, static_cast<int>(grid.size()), TerrainSheet::tilePixels,
                                 TerrainSheet::tilePixels, firstGid, tilesetPath),
                      std::string()};
    MapToWrite& map = result.map;
    map.setBackgroundColour(hexColour(SceneStart::skyColour));
    map.addTileLayer(TiledLevelLayers::terrain, std::move(gids));
    const size_t starts = map.addObjectLayer(TiledLevelLayers::starts, true);
    for (const MapBox& box : startMarkers()) {
        map.addObject(starts, rectangleOf(box.name, forTheEye(box.x), forTheEye(box.y),
                                          forTheEye(box.width), forTheEye(box.height)));
    }
    const size_t markers = map.addObjectLayer(TiledLevelLayers::playFromHere, false);
    for (const TiledObject& marker : markersCarriedOver) {
        MapObjectToWrite object =
            rectangleOf(marker.name, marker.x, marker.y, marker.width, marker.height);
        if (marker.width == 0 && marker.height == 0) {
            object.shape = MapObjectToWrite::Shape::point;
        }
        object.rotation = marker.rotation;
        object.visible = marker.visible;
        map.addObject(markers, std::move(object));
    }
    if (route) {
        const size_t layer = map.addObjectLayer(TiledLevelLayers::route, true);
        for (const MapObjectToWrite& object : *route) {
            map.addObject(layer, object);
        }
    }
    return result;
}

LevelOfMap levelAndObjectsOfMap(const std::string& path) {
    LevelOfMap read;
    LevelFile& level = read.level;
    std::vector<TiledObjectLayer> ignored;
    try {
        TiledMap map = readTiledMap(path);
        level = levelOfReadMap(map);
        ignored = ignoredLayers(map);
        read.objectLayers = std::move(map.objectLayers);
    } catch (const std::bad_alloc&) {
        read = LevelOfMap();
        level.error = "more than this machine's memory holds";
    }
    if (!level.error.empty()) {
        level.error = printable(path + ": " + level.error);
        read.objectLayers.clear();
    } else if (!ignored.empty()) {
        read.notice = "levelmap: " +
                      printable(path + ": " +
                                (ignored.size() == 1 ? "its object layer " : "its object layers ") +
                                quotedNames(ignored) + (ignored.size() == 1 ? " is" : " are") +
                                " not read: the level is the terrain layer alone");
    }
    return read;
}

LevelFile levelOfMap(const std::string& path, std::ostream* notices) {
    LevelOfMap read = levelAndObjectsOfMap(path);
    if (!read.notice.empty() && notices != nullptr) {
        *notices << read.notice << std::endl;
    }
    return std::move(read.level);
}

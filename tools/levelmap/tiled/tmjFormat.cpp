#include "tmjFormat.h"

#include <nlohmann/json.hpp>

#include <limits>

using Json = nlohmann::ordered_json;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const char* const formatVersion = "1.8";
constexpr int indent = 1; // spaces a level, as Tiled writes

Json parse(const std::string& text) {
    return Json::parse(text, nullptr, false);
}

TilesetShape shapeOf(const Json& tileset) {
    TilesetShape shape;
    shape.name = tileset.value("name", "");
    shape.tileWidth = tileset.value("tilewidth", 0);
    shape.tileHeight = tileset.value("tileheight", 0);
    shape.columns = tileset.value("columns", 0);
    shape.tileCount = tileset.value("tilecount", 0);
    shape.image = tileset.value("image", "");
    return shape;
}

LayerGids readData(const Json& layer, size_t tiles) {
    const Json& data = layer.at("data");
    if (data.is_string()) {
        return decodeLayerData(layer.value("encoding", "csv"), layer.value("compression", ""),
                               data.get<std::string>(), tiles);
    }
    std::vector<std::uint32_t> gids;
    for (const Json& gid : data) {
        if (!gid.is_number_unsigned() ||
            gid.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            return {{}, "its data holds " + gid.dump() + ", which is not a tile id"};
        }
        gids.push_back(gid.get<std::uint32_t>());
    }
    return layerOf(std::move(gids), tiles);
}

void readLayers(const Json& layers, TiledMap& map) {
    const size_t tiles = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    for (const Json& layer : layers) {
        const std::string type = layer.value("type", "");
        if (type == "group") {
            readLayers(layer.value("layers", Json::array()), map);
        } else if (type == "tilelayer") {
            map.tileLayers.push_back({layer.value("name", ""),
                                      layer.contains("data") ? readData(layer, tiles)
                                                             : LayerGids{{}, "it holds no data"}});
        }
    }
}

TiledMap mapOf(const Json& root, const ExternalTilesetReader& readExternal) {
    TiledMap map;
    map.orientation = root.value("orientation", "");
    map.infinite = root.value("infinite", false);
    map.width = root.value("width", 0);
    map.height = root.value("height", 0);
    for (const Json& entry : root.value("tilesets", Json::array())) {
        const std::string source = entry.value("source", "");
        TiledTileset tileset =
            source.empty() ? TiledTileset{0, shapeOf(entry), std::string()} : readExternal(source);
        tileset.firstGid = entry.value("firstgid", 0u);
        if (tileset.shape.name.empty()) {
            tileset.shape.name = source;
        }
        map.tilesets.push_back(tileset);
    }
    readLayers(root.value("layers", Json::array()), map);
    return map;
}
} // namespace

TiledMap parseTmj(const std::string& text, const ExternalTilesetReader& readExternal) {
    const Json root = parse(text);
    TiledMap map;
    if (root.is_discarded()) {
        map.error = "not a Tiled map: not well-formed JSON";
    } else if (!root.is_object() || root.value("type", "") != "map") {
        map.error = "not a Tiled map: its JSON is not of type \"map\"";
    } else {
        // A key of the wrong kind (a width in quotes, say) is as broken as bad JSON.
        try {
            return mapOf(root, readExternal);
        } catch (const Json::exception& wrongKind) {
            map.error = std::string("not a Tiled map: ") + wrongKind.what();
        }
    }
    return map;
}

TiledTileset parseTsj(const std::string& text) {
    const Json root = parse(text);
    TiledTileset tileset;
    if (root.is_discarded() || !root.is_object() || root.value("type", "") != "tileset") {
        tileset.problem = "not a Tiled tileset";
        return tileset;
    }
    try {
        tileset.shape = shapeOf(root);
    } catch (const Json::exception&) {
        tileset.problem = "not a Tiled tileset";
    }
    return tileset;
}

std::string tmjText(const MapForTiled& map) {
    Json boxes = Json::array();
    for (size_t i = 0; i < map.boxes.size(); ++i) {
        const MapBox& box = map.boxes[i];
        boxes.push_back({{"height", box.height},
                         {"id", i + 1},
                         {"name", box.name},
                         {"rotation", 0},
                         {"type", ""},
                         {"visible", true},
                         {"width", box.width},
                         {"x", box.x},
                         {"y", box.y}});
    }
    const Json tileLayer = {{"data", map.gids}, {"height", map.height},
                            {"id", 1},          {"name", map.tileLayerName},
                            {"opacity", 1},     {"type", "tilelayer"},
                            {"visible", true},  {"width", map.width},
                            {"x", 0},           {"y", 0}};
    const Json objectLayer = {{"draworder", "topdown"},
                              {"id", 2},
                              {"locked", true},
                              {"name", map.objectLayerName},
                              {"objects", boxes},
                              {"opacity", 1},
                              {"type", "objectgroup"},
                              {"visible", true},
                              {"x", 0},
                              {"y", 0}};
    const Json root = {
        {"backgroundcolor", map.backgroundColour},
        {"height", map.height},
        {"infinite", false},
        {"layers", Json::array({tileLayer, objectLayer})},
        {"nextlayerid", 3},
        {"nextobjectid", map.boxes.size() + 1},
        {"orientation", "orthogonal"},
        {"renderorder", "right-down"},
        {"tileheight", TerrainSheet::tilePixels},
        {"tilesets", Json::array({Json{{"firstgid", map.firstGid}, {"source", map.tileset}}})},
        {"tilewidth", TerrainSheet::tilePixels},
        {"type", "map"},
        {"version", formatVersion},
        {"width", map.width}};
    return root.dump(indent) + "\n";
}

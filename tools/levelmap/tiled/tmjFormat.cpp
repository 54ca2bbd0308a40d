#include "tmjFormat.h"

#include "importLimits.h"
#include "jsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>

using Json = nlohmann::ordered_json;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const char* const formatVersion = "1.8";
constexpr int indent = 1; // spaces a level, as Tiled writes
constexpr long long largestCount = std::numeric_limits<int>::max();
constexpr long long largestGid = std::numeric_limits<std::uint32_t>::max();

// A field of a kind Tiled never writes there (a width in quotes, a type that is a number) ends
// the reading in one line that names it. Thrown only within this file.
struct WrongField {
    std::string why;
};

const char* kindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::string:
        return "text";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "not a JSON value";
    }
}

// Where a field is, as the start of the sentence that names it: "its ", "its tileset 2's ".
[[noreturn]] void wrongField(const std::string& where, const char* key, const Json& value,
                             const char* wanted) {
    throw WrongField{where + "\"" + key + "\" is " + kindOf(value) + ", not " + wanted};
}

const Json* field(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}

std::string text(const Json& object, const char* key, const std::string& where,
                 const std::string& absent = std::string()) {
    const Json* value = field(object, key);
    if (value == nullptr) {
        return absent;
    }
    if (!value->is_string()) {
        wrongField(where, key, *value, "text");
    }
    return value->get_ref<const std::string&>();
}

// Any JSON number, its value kept whole or not at all: never cast before it is checked. Tiled
// reads a number written as text ("3") as the number, and so does the import.
std::optional<MapNumber> numberOf(const Json& value) {
    if (value.is_string()) {
        const MapNumber number = numberFromText(value.get_ref<const std::string&>());
        return number.value ? std::optional<MapNumber>(number) : std::nullopt;
    }
    if (!value.is_number()) {
        return std::nullopt;
    }
    const std::string written = value.dump();
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        return numberFromInteger(written,
                                 whole > std::uint64_t(std::numeric_limits<long long>::max())
                                     ? std::numeric_limits<long long>::max()
                                     : static_cast<long long>(whole));
    }
    if (value.is_number_integer()) {
        return numberFromInteger(written, value.get<std::int64_t>());
    }
    return numberFromDouble(written, value.get<double>());
}

// Tiled leaves out a number that is 0, and reads a missing one as 0.
MapNumber number(const Json& object, const char* key, const std::string& where) {
    const Json* value = field(object, key);
    if (value == nullptr) {
        return {"0", 0};
    }
    const std::optional<MapNumber> read = numberOf(*value);
    if (!read) {
        wrongField(where, key, *value, "a number");
    }
    return *read;
}

bool flag(const Json& object, const char* key, const std::string& where) {
    const Json* value = field(object, key);
    if (value == nullptr) {
        return false;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    const std::optional<MapNumber> read = numberOf(*value);
    if (!read || !read->value) {
        wrongField(where, key, *value, "true or false");
    }
    return *read->value != 0; // Tiled reads a number as true unless it is 0
}

long long numberWithin(const Json& object, const char* key, const std::string& where,
                       long long highest) {
    long long value = 0;
    const std::string problem = takeNumber(key, number(object, key, where), 0, highest, value);
    if (!problem.empty()) {
        throw WrongField{where + problem};
    }
    return value;
}

const Json& list(const Json& object, const char* key, const std::string& where) {
    static const Json none = Json::array();
    const Json* value = field(object, key);
    if (value == nullptr) {
        return none;
    }
    if (!value->is_array()) {
        wrongField(where, key, *value, "a list");
    }
    return *value;
}

TilesetShape shapeOf(const Json& tileset, const std::string& where) {
    TilesetShape shape;
    shape.name = text(tileset, "name", where);
    shape.tileWidth = static_cast<int>(numberWithin(tileset, "tilewidth", where, largestCount));
    shape.tileHeight = static_cast<int>(numberWithin(tileset, "tileheight", where, largestCount));
    shape.columns = static_cast<int>(numberWithin(tileset, "columns", where, largestCount));
    shape.tileCount = static_cast<int>(numberWithin(tileset, "tilecount", where, largestCount));
    shape.image = text(tileset, "image", where);
    return shape;
}

// An object's position or size: any JSON number, or one written as text, within reach.
double pixels(const Json& object, const char* key, const std::string& where) {
    const Json* value = field(object, key);
    if (value == nullptr) {
        return 0;
    }
    std::optional<double> read;
    if (value->is_number()) {
        read = value->get<double>();
    } else if (value->is_string()) {
        read = fractionFromText(value->get_ref<const std::string&>());
    } else {
        wrongField(where, key, *value, "a number");
    }
    double taken = 0;
    const std::string problem =
        takePixels(key, value->is_string() ? value->get_ref<const std::string&>() : value->dump(),
                   read, taken);
    if (!problem.empty()) {
        throw WrongField{where + problem};
    }
    return taken;
}

// Tiled writes visible: false only for what is hidden.
bool shown(const Json& object, const std::string& where) {
    return field(object, "visible") == nullptr || flag(object, "visible", where);
}

// The layer's own offset and visibility added to those of the groups around it.
LayerPlacement placeWithin(const Json& layer, const LayerPlacement& outer) {
    const std::string where = "its layer \"" + text(layer, "name", "a layer's ") + "\"'s ";
    return {outer.offsetX + pixels(layer, "offsetx", where),
            outer.offsetY + pixels(layer, "offsety", where), outer.visible && shown(layer, where)};
}

TiledObjectLayer objectLayerOf(const Json& layer, const LayerPlacement& placed) {
    TiledObjectLayer read{
        text(layer, "name", "a layer's "), {}, placed.offsetX, placed.offsetY, placed.visible};
    const std::string where = "its object layer \"" + read.name + "\"'s ";
    for (const Json& object : list(layer, "objects", where)) {
        if (!object.is_object()) {
            throw WrongField{where + "objects hold " + kindOf(object) + ", not an object"};
        }
        TiledObject taken;
        taken.name = text(object, "name", where + "object's ");
        const std::string at = where + "object \"" + taken.name + "\"'s ";
        taken.x = pixels(object, "x", at);
        taken.y = pixels(object, "y", at);
        taken.width = pixels(object, "width", at);
        taken.height = pixels(object, "height", at);
        taken.rotation = pixels(object, "rotation", at);
        taken.showsTile = object.contains("gid");
        taken.visible = shown(object, at);
        read.objects.push_back(taken);
    }
    return read;
}

LayerGids readData(const Json& layer, const Json& data, const std::string& where, size_t tiles) {
    if (data.is_string()) {
        return decodeLayerData(text(layer, "encoding", where, "csv"),
                               text(layer, "compression", where),
                               data.get_ref<const std::string&>(), tiles);
    }
    if (!data.is_array()) {
        wrongField(where, "data", data, "a list or text");
    }
    std::vector<std::uint32_t> gids;
    gids.reserve(std::min(data.size(), tiles + 1));
    for (const Json& gid : data) {
        const std::optional<MapNumber> read = numberOf(gid);
        const std::optional<long long> id =
            read ? within(*read, 0, largestGid) : std::optional<long long>();
        if (!id) {
            return {{},
                    "its data holds " + (read ? read->text : std::string(kindOf(gid))) +
                        " at cell " + std::to_string(gids.size() + 1) + ", which is not a tile id"};
        }
        gids.push_back(static_cast<std::uint32_t>(*id));
    }
    return layerOf(std::move(gids), tiles);
}

TiledTileLayer tileLayerOf(const Json& layer, const TiledMap& map) {
    TiledTileLayer read{text(layer, "name", "a layer's "), {}};
    const std::string where = "its layer \"" + read.name + "\"'s ";
    const std::string placement = placementProblem(
        number(layer, "x", where), number(layer, "y", where), number(layer, "width", where),
        number(layer, "height", where), map.width, map.height);
    const Json* data = field(layer, "data");
    if (!placement.empty()) {
        read.data.error = placement;
    } else if (data == nullptr) {
        read.data.error = "it holds no data";
    } else {
        read.data = readData(layer, *data, where,
                             static_cast<size_t>(map.width) * static_cast<size_t>(map.height));
    }
    return read;
}

// Groups are walked where they lie, never copied, and no deeper than any real map nests them.
void readLayers(const Json& layers, int depth, const LayerPlacement& outer, TiledMap& map) {
    for (const Json& layer : layers) {
        if (!map.error.empty()) {
            return;
        }
        if (!layer.is_object()) {
            throw WrongField{"its layers hold " + std::string(kindOf(layer)) + ", not a layer"};
        }
        const std::string type = text(layer, "type", "a layer's ");
        if (type == "group") {
            if (depth == ImportLimits::deepestGroup) {
                map.error = groupTooDeep(text(layer, "name", "a group's "));
                return;
            }
            readLayers(list(layer, "layers", "a group's "), depth + 1, placeWithin(layer, outer),
                       map);
        } else if (type == "tilelayer") {
            map.tileLayers.push_back(tileLayerOf(layer, map));
        } else if (type == "objectgroup") {
            map.objectLayers.push_back(objectLayerOf(layer, placeWithin(layer, outer)));
        }
    }
}

TiledMap mapOf(const Json& root, const ExternalTilesetReader& readExternal) {
    TiledMap map;
    map.orientation = text(root, "orientation", "its ");
    map.infinite = flag(root, "infinite", "its ");
    const MapNumber width = number(root, "width", "its "), height = number(root, "height", "its ");
    map.error = sizeProblem(width, height);
    if (!map.error.empty()) {
        return map;
    }
    map.width = static_cast<int>(*width.value);
    map.height = static_cast<int>(*height.value);
    const Json& tilesets = list(root, "tilesets", "its ");
    for (size_t i = 0; i < tilesets.size(); ++i) {
        const Json& entry = tilesets[i];
        const std::string where = "its tileset " + std::to_string(i + 1) + "'s ";
        if (!entry.is_object()) {
            throw WrongField{"its tileset " + std::to_string(i + 1) + " is " + kindOf(entry) +
                             ", not an object"};
        }
        const std::string source = text(entry, "source", where);
        TiledTileset tileset = source.empty()
                                   ? TiledTileset{0, shapeOf(entry, where), std::string()}
                                   : readExternal(source);
        tileset.firstGid =
            static_cast<std::uint32_t>(numberWithin(entry, "firstgid", where, largestGid));
        if (tileset.shape.name.empty()) {
            tileset.shape.name = source;
        }
        map.tilesets.push_back(tileset);
    }
    readLayers(list(root, "layers", "its "), 0, LayerPlacement{}, map);
    return map;
}

// Empty, with its tree in root, when the text is a JSON object of Tiled's type; otherwise why not.
std::string typeProblem(const std::string& written, Json& root, const char* type) {
    const std::string unread = readJson(written, root);
    if (!unread.empty()) {
        return unread;
    }
    if (!root.is_object()) {
        return std::string("its JSON is ") + kindOf(root) + ", not an object";
    }
    if (text(root, "type", "its ") != type) {
        return std::string("its JSON is not of type \"") + type + "\"";
    }
    return std::string();
}
} // namespace

TiledMap parseTmj(const std::string& text, const ExternalTilesetReader& readExternal) {
    Json root;
    TiledMap map;
    try {
        map.error = typeProblem(text, root, "map");
        if (map.error.empty()) {
            return mapOf(root, readExternal);
        }
        map.error = "not a Tiled map: " + map.error;
    } catch (const WrongField& wrong) {
        map = TiledMap();
        map.error = wrong.why;
    }
    return map;
}

TiledTileset parseTsj(const std::string& text) {
    Json root;
    TiledTileset tileset;
    try {
        tileset.problem = typeProblem(text, root, "tileset");
        if (tileset.problem.empty()) {
            tileset.shape = shapeOf(root, "its ");
            return tileset;
        }
        tileset.problem = "not a Tiled tileset: " + tileset.problem;
    } catch (const WrongField& wrong) {
        tileset.problem = wrong.why;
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
    const Json emptyLayer = {
        {"draworder", "topdown"},   {"id", 3},      {"name", map.emptyLayerName},
        {"objects", Json::array()}, {"opacity", 1}, {"type", "objectgroup"},
        {"visible", true},          {"x", 0},       {"y", 0}};
    const Json root = {
        {"backgroundcolor", map.backgroundColour},
        {"height", map.height},
        {"infinite", false},
        {"layers", Json::array({tileLayer, objectLayer, emptyLayer})},
        {"nextlayerid", 4},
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

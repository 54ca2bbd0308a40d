/*
 * Turns the text of Tiled's JSON maps and tilesets into the plain structs the import works on, and
 * turns a map to write back into such text. Reading goes in two steps: readJson fills a JsonPart
 * tree with what a schema asks for, then mapOf or shapeOf walks that tree, checking each value as
 * it takes it. A field of the wrong kind throws WrongField, which parseTmj and parseTsj turn into
 * their one-line error. A fault in one tile layer's cells or in an external tileset is stored with
 * that layer or tileset instead, and reading goes on. Writing builds ordered JSON from the layers
 * down.
 */
#include "tmjFormat.h"

#include "importLimits.h"
#include "jsonReader.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

// The map is read into the plain type, keeping only what the import reads; Tiled's key order
// matters only to the file the tool writes.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const char* const formatVersion = "1.8";
constexpr int indent = 1; // spaces a level, as Tiled writes
// The ceiling for sizes and counts, so that shapeOf can cast what numberWithin returns to int
// without losing anything.
constexpr long long largestCount = std::numeric_limits<int>::max();
// The whole 32-bit range, because Tiled keeps its flip flags in the top bits of an id: tile 1
// flipped horizontally is 2147483649. Such an id has to get through here for the flip to be
// noticed later.
constexpr long long largestGid = std::numeric_limits<std::uint32_t>::max();

// A field of a kind Tiled never writes there (a width in quotes, a type that is a number) ends
// the reading in one line that names it. Thrown only within this file.
struct WrongField {
    // The full sentence, place included, that ends up unchanged as the map's error or the
    // tileset's problem.
    std::string why;
};

// Names a value's kind in words that fit after "is" or "hold" in an error. Whole and fractional
// numbers are one kind here, so a message about a number can't say which it was.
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
    // With where "its layer "a"'s ", key "data" and the value 5, this reads: its layer "a"'s
    // "data" is a number, not a list or text.
    throw WrongField{where + "\"" + key + "\" is " + kindOf(value) + ", not " + wanted};
}

// Null means the key is absent; a key written as null gives a pointer to a null value, which the
// callers refuse as the wrong kind. The pointer leads into object.value, so it lasts only as long
// as that part is left unchanged.
const Json* field(const JsonPart& object, const char* key) {
    const auto found = object.value.find(key);
    return found != object.value.end() ? &*found : nullptr;
}

// The absent text stands in only for a key that isn't there. A key holding "" gives "", even where
// the caller passed another default.
std::string text(const JsonPart& object, const char* key, const std::string& where,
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
    // Text that yields no whole value counts as no number at all, so the caller reports it as
    // text. A JSON number goes on with its spelling beside it, for messages to quote.
    if (value.is_string()) {
        const MapNumber number = numberFromText(value.get_ref<const std::string&>());
        return number.value ? std::optional<MapNumber>(number) : std::nullopt;
    }
    if (!value.is_number()) {
        return std::nullopt;
    }
    const std::string written = value.dump();
    // Unsigned must be tested first, since the library counts an unsigned value as an integer too,
    // and reading a large one as signed would turn it negative. Past the signed range the value is
    // held at the top: 18446744073709551615 becomes 9223372036854775807, still too big for the
    // limits used here, while its text stays as written.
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

// Gives the id, or nothing when the item isn't one. 4294967295 is the last id taken; 4294967296
// gives nothing instead of wrapping to 0. Items not stored as unsigned, such as -1 or "3", take
// the slower way through numberOf and are held to the same range.
std::optional<std::uint32_t> gidOf(const Json& item) {
    if (item.is_number_unsigned()) { // as Tiled writes every id: spared the text of each
        const auto id = item.get<std::uint64_t>();
        return id <= std::uint64_t(largestGid) ? std::optional<std::uint32_t>(id) : std::nullopt;
    }
    const std::optional<MapNumber> read = numberOf(item);
    const std::optional<long long> id =
        read ? within(*read, 0, largestGid) : std::optional<long long>();
    return id ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*id)) : std::nullopt;
}

// Tiled leaves out a number that is 0, and reads a missing one as 0.
MapNumber number(const JsonPart& object, const char* key, const std::string& where) {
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

// A missing flag is false, so a field whose default is true needs its own test first, as shown
// does. Numbers and numbers in text count too: 0 and "0" are false, 1 is true. A number with no
// whole value is refused.
bool flag(const JsonPart& object, const char* key, const std::string& where) {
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

// Reads a whole number from 0 to highest, or throws with the place put before the problem. A
// missing key counts as 0 and so passes.
long long numberWithin(const JsonPart& object, const char* key, const std::string& where,
                       long long highest) {
    long long value = 0;
    const std::string problem = takeNumber(key, number(object, key, where), 0, highest, value);
    if (!problem.empty()) {
        throw WrongField{where + problem};
    }
    return value;
}

// A missing list is an empty one.
std::vector<JsonPart>& list(JsonPart& object, const char* key, const std::string& where) {
    // The reader puts lists in object.lists, apart from the plain values, so finding the key among
    // the values means something other than a list was written there. The reference returned leads
    // into the part itself, which lets tile layers give up their ids without a copy.
    const Json* value = field(object, key);
    if (value != nullptr) {
        wrongField(where, key, *value, "a list");
    }
    return object.lists[key];
}

// Serves both a tileset written inside the map and the root of a tileset's own file; where alone
// tells the two apart in messages. Missing numbers come out as 0 and missing texts as empty, with
// no complaint here.
TilesetShape shapeOf(const JsonPart& tileset, const std::string& where) {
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
double pixels(const JsonPart& object, const char* key, const std::string& where) {
    const Json* value = field(object, key);
    if (value == nullptr) {
        return 0;
    }
    // Stays empty when the text is no number. takePixels gets it together with the spelling and
    // decides, so a bad number and one out of reach are worded in the same place.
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
bool shown(const JsonPart& object, const std::string& where) {
    // The presence test comes first because flag takes a missing field as false, which would hide
    // everything Tiled left at its default.
    return field(object, "visible") == nullptr || flag(object, "visible", where);
}

// The layer's own offset and visibility added to those of the groups around it.
LayerPlacement placeWithin(const JsonPart& layer, const LayerPlacement& outer) {
    // Offsets add up on the way down: a layer at 8 inside a group at 16 is placed at 24.
    // Visibility can only be lost, so a layer marked visible inside a hidden group stays hidden.
    const std::string where = "its layer \"" + text(layer, "name", "a layer's ") + "\"'s ";
    return {outer.offsetX + pixels(layer, "offsetx", where),
            outer.offsetY + pixels(layer, "offsety", where), outer.visible && shown(layer, where)};
}

// Expects placed to include this layer's own offset and visibility already, as placeWithin returns
// it. Objects keep their own x and y; the offset is stored beside them and not added in.
TiledObjectLayer objectLayerOf(JsonPart& layer, const LayerPlacement& placed) {
    TiledObjectLayer read{
        text(layer, "name", "a layer's "), {}, placed.offsetX, placed.offsetY, placed.visible};
    const std::string where = "its object layer \"" + read.name + "\"'s ";
    const std::vector<JsonPart>& objects = list(layer, "objects", where);
    read.objects.reserve(objects.size());
    for (const JsonPart& object : objects) {
        if (!object.value.is_object()) {
            throw WrongField{where + "objects hold " + kindOf(object.value) + ", not an object"};
        }
        TiledObject taken;
        taken.name = text(object, "name", where + "object's ");
        const std::string at = where + "object \"" + taken.name + "\"'s ";
        taken.x = pixels(object, "x", at);
        taken.y = pixels(object, "y", at);
        taken.width = pixels(object, "width", at);
        taken.height = pixels(object, "height", at);
        taken.rotation = pixels(object, "rotation", at);
        // Having a gid is what makes an object a tile object, whatever the id, and it matters
        // because such an object hangs above its x, y. The id itself isn't read.
        taken.showsTile = field(object, "gid") != nullptr;
        taken.visible = shown(object, at);
        read.objects.push_back(taken);
    }
    return read;
}

// The layer's ids, read straight from its list as the file streamed by.
LayerGids gidsOf(JsonIds& data, size_t tiles) {
    // An item that is no id is reported before a wrong count. A number is quoted as written and
    // anything else by its kind; the position is counted from 1, so index 0 is named as cell 1.
    if (data.firstOther) {
        const std::optional<MapNumber> read = numberOf(*data.firstOther);
        return {{},
                "its data holds " + (read ? read->text : std::string(kindOf(*data.firstOther))) +
                    " at cell " + std::to_string(data.firstOtherAt + 1) +
                    ", which is not a tile id"};
    }
    // count goes on counting after ids stops growing, so a difference means the list was cut
    // short. The message needs the true count, and the shortened ids must not be taken for a
    // layer.
    if (data.count > data.ids.size()) { // past any map's tiles, so kept no further
        return {{}, tileCountProblem(data.count, tiles)};
    }
    return layerOf(std::move(data.ids), tiles);
}

// The tiles the import may still unpack from the map's tile layers.
struct TileBudget {
    // One budget is shared by the whole map, groups included, so many layers can't together unpack
    // more than the limit, even when each is small enough alone.
    size_t left = static_cast<size_t>(ImportLimits::mostLayerTiles);
};

// Problems with placement, size or cells go into the layer's own error, leaving the rest of the
// map readable; only a field of the wrong kind throws. Cells come either as text in the data field
// or as a list the reader has already turned into ids.
TiledTileLayer tileLayerOf(JsonPart& layer, const TiledMap& map, TileBudget& budget) {
    TiledTileLayer read{text(layer, "name", "a layer's "), {}};
    const std::string where = "its layer \"" + read.name + "\"'s ";
    const std::string placement = placementProblem(
        number(layer, "x", where), number(layer, "y", where), number(layer, "width", where),
        number(layer, "height", where), map.width, map.height);
    const Json* data = field(layer, "data");
    const size_t tiles = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    // The order matters: placement is settled first, and the budget is checked before
    // decodeLayerData, so that no text is unpacked for a layer the map has no room for.
    if (!placement.empty()) {
        read.data.error = placement;
    } else if (data != nullptr && !data->is_string()) {
        wrongField(where, "data", *data, "a list or text");
    } else if (data == nullptr && !layer.ids.present) {
        read.data.error = "it holds no data";
    } else if (tiles > budget.left) {
        read.data.error = pastLayerTiles();
    } else if (data != nullptr) {
        read.data = decodeLayerData(text(layer, "encoding", where, "csv"),
                                    text(layer, "compression", where),
                                    data->get_ref<const std::string&>(), tiles);
    } else {
        read.data = gidsOf(layer.ids, tiles);
    }
    // Only a layer that was read uses up budget: one on a 100 by 50 map takes 5000 tiles. The
    // subtraction can't go below zero, because a layer larger than what is left already has an
    // error.
    if (read.data.error.empty()) {
        budget.left -= tiles;
    }
    return read;
}

// Groups are walked where they lie, and no deeper than any real map nests them. A tile layer's
// ids move into the map, so each is held once.
void readLayers(std::vector<JsonPart>& layers, int depth, const LayerPlacement& outer,
                TiledMap& map, TileBudget& budget) {
    for (JsonPart& layer : layers) {
        // A group nested too deeply sets map.error and returns instead of throwing, so each level
        // looks here before its next layer and the whole walk stops.
        if (!map.error.empty()) {
            return;
        }
        if (!layer.value.is_object()) {
            throw WrongField{"its layers hold " + std::string(kindOf(layer.value)) +
                             ", not a layer"};
        }
        const std::string type = text(layer, "type", "a layer's ");
        if (type == "group") {
            // Top-level layers are at depth 0. If the limit were 2, groups at depths 0 and 1 would
            // be entered and a group inside those refused. This also bounds the recursion.
            if (depth == ImportLimits::deepestGroup) {
                map.error = groupTooDeep(text(layer, "name", "a group's "));
                return;
            }
            readLayers(list(layer, "layers", "a group's "), depth + 1, placeWithin(layer, outer),
                       map, budget);
        } else if (type == "tilelayer") {
            map.tileLayers.push_back(tileLayerOf(layer, map, budget));
        } else if (type == "objectgroup") {
            map.objectLayers.push_back(objectLayerOf(layer, placeWithin(layer, outer)));
        }
    }
}

TiledMap mapOf(JsonPart& root, const ExternalTilesetReader& readExternal) {
    TiledMap map;
    map.orientation = text(root, "orientation", "its ");
    map.infinite = flag(root, "infinite", "its ");
    const MapNumber width = number(root, "width", "its "), height = number(root, "height", "its ");
    // The size has to pass before anything else is read: the casts below rely on it, and so does
    // the tile count each layer works out from width times height.
    map.error = sizeProblem(width, height);
    if (!map.error.empty()) {
        return map;
    }
    map.width = static_cast<int>(*width.value);
    map.height = static_cast<int>(*height.value);
    std::vector<JsonPart>& tilesets = list(root, "tilesets", "its ");
    for (size_t i = 0; i < tilesets.size(); ++i) {
        const JsonPart& entry = tilesets[i];
        const std::string where = "its tileset " + std::to_string(i + 1) + "'s ";
        if (!entry.value.is_object()) {
            throw WrongField{"its tileset " + std::to_string(i + 1) + " is " + kindOf(entry.value) +
                             ", not an object"};
        }
        const std::string source = text(entry, "source", where);
        // A source means the tileset lives in its own file; without one its shape is read from
        // this entry. When that file can't be read, the problem stays with the tileset and the map
        // is still returned.
        TiledTileset tileset = source.empty()
                                   ? TiledTileset{0, shapeOf(entry, where), std::string()}
                                   : readExternal(source);
        // Set after either way of reading, because the first id belongs to the map's entry: the
        // same tileset file can start at 1 in one map and at 257 in another.
        tileset.firstGid =
            static_cast<std::uint32_t>(numberWithin(entry, "firstgid", where, largestGid));
        // A tileset from a file that gave no name goes by its source, so it can still be told
        // apart.
        if (tileset.shape.name.empty()) {
            tileset.shape.name = source;
        }
        map.tilesets.push_back(tileset);
    }
    TileBudget budget;
    readLayers(list(root, "layers", "its "), 0, LayerPlacement{}, map, budget);
    return map;
}

// What the import reads of each part of a map or tileset; the reader passes over the rest.
const JsonSchema& tilesetFileSchema() {
    static const JsonSchema tileset{
        {"type", "name", "tilewidth", "tileheight", "columns", "tilecount", "image"}};
    return tileset;
}

// A field taken by the functions above must be listed here too, or it will look absent and get its
// default. The schemas are static because they point at one another.
const JsonSchema& mapSchema() {
    static const JsonSchema object{
        {"name", "x", "y", "width", "height", "rotation", "visible", "gid"}};
    static const JsonList objects{"objects", &object, ImportLimits::mostObjects, "objects"};
    // The layer schema points to itself under "layers", which is how groups inside groups are read
    // with the same fields. Items of "data" go through gidOf while the text is being read, so a
    // large layer needn't become a JSON tree first.
    static const JsonSchema layer{{"type", "name", "x", "y", "width", "height", "encoding",
                                   "compression", "offsetx", "offsety", "visible"},
                                  {objects, {"layers", &layer, ImportLimits::mostLayers, "layers"}},
                                  "data",
                                  gidOf,
                                  {"data"}};
    static const JsonSchema tileset{
        {"source", "firstgid", "name", "tilewidth", "tileheight", "columns", "tilecount", "image"}};
    static const JsonSchema map{{"type", "orientation", "infinite", "width", "height"},
                                {{"tilesets", &tileset, ImportLimits::mostTilesets, "tilesets"},
                                 {"layers", &layer, ImportLimits::mostLayers, "layers"}}};
    return map;
}

// Empty, with what the import reads of it in root, when the text is a JSON object of Tiled's
// type; otherwise why not.
std::string typeProblem(const std::string& written, const JsonSchema& schema, JsonPart& root,
                        const char* type) {
    const std::string unread = readJson(written, schema, root);
    if (!unread.empty()) {
        return unread;
    }
    // Checked before the type is looked up, so that a file holding a bare list is told it isn't an
    // object. A type that isn't text throws WrongField, which is why the callers make this call
    // inside their try.
    if (!root.value.is_object()) {
        return std::string("its JSON is ") + kindOf(root.value) + ", not an object";
    }
    if (text(root, "type", "its ") != type) {
        return std::string("its JSON is not of type \"") + type + "\"";
    }
    return std::string();
}
} // namespace

TiledMap parseTmj(const std::string& text, const ExternalTilesetReader& readExternal) {
    JsonPart root;
    TiledMap map;
    try {
        map.error = typeProblem(text, mapSchema(), root, "map");
        if (map.error.empty()) {
            return mapOf(root, readExternal);
        }
        map.error = "not a Tiled map: " + map.error;
    } catch (const WrongField& wrong) {
        // What mapOf had gathered is lost when it throws, so the caller gets an otherwise empty
        // map with the error, never part of one.
        map = TiledMap();
        map.error = wrong.why;
    }
    return map;
}

TiledTileset parseTsj(const std::string& text) {
    JsonPart root;
    TiledTileset tileset;
    try {
        tileset.problem = typeProblem(text, tilesetFileSchema(), root, "tileset");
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

namespace {
// Keys in Tiled's own order, alphabetical, as it saves them.
OrderedJson objectJson(const MapObjectToWrite& object) {
    using Shape = MapObjectToWrite::Shape;
    // Ordered JSON keeps keys in the order they are added, so point or polyline has to go in
    // between name and rotation to keep the alphabetical order. A plain rectangle gets neither
    // key.
    OrderedJson written = {{"height", object.height}, {"id", object.id}, {"name", object.name}};
    if (object.shape == Shape::point) {
        written["point"] = true;
    } else if (object.shape == Shape::polyline) {
        OrderedJson points = OrderedJson::array();
        for (const PolylinePoint& point : object.polyline) {
            points.push_back({{"x", point.x}, {"y", point.y}});
        }
        written["polyline"] = std::move(points);
    }
    written.update({{"rotation", object.rotation},
                    {"type", ""},
                    {"visible", object.visible},
                    {"width", object.width},
                    {"x", object.x},
                    {"y", object.y}});
    return written;
}

// A tile layer's ids are written as a plain list with no encoding key, which the reading side
// takes through gidsOf. Such a layer returns early, so locked is written for object layers alone.
OrderedJson layerJson(const MapLayerToWrite& layer, const MapToWrite& map) {
    if (layer.isTileLayer) {
        return {{"data", layer.gids},
                {"height", map.height()},
                {"id", layer.id},
                {"name", layer.name},
                {"opacity", 1},
                {"type", "tilelayer"},
                {"visible", true},
                {"width", map.width()},
                {"x", 0},
                {"y", 0}};
    }
    OrderedJson objects = OrderedJson::array();
    for (const MapObjectToWrite& object : layer.objects) {
        objects.push_back(objectJson(object));
    }
    OrderedJson written = {{"draworder", "topdown"}, {"id", layer.id}};
    if (layer.locked) {
        written["locked"] = true;
    }
    written.update({{"name", layer.name},
                    {"objects", std::move(objects)},
                    {"opacity", 1},
                    {"type", "objectgroup"},
                    {"visible", true},
                    {"x", 0},
                    {"y", 0}});
    return written;
}
} // namespace

// Keys that are written only at times, backgroundcolor and properties, are added between the fixed
// groups to keep the alphabetical order. A new key has to be placed by the same rule.
std::string tmjText(const MapToWrite& map) {
    OrderedJson layers = OrderedJson::array();
    for (const MapLayerToWrite& layer : map.layers()) {
        layers.push_back(layerJson(layer, map));
    }
    OrderedJson root = OrderedJson::object();
    if (!map.backgroundColour().empty()) {
        root["backgroundcolor"] = map.backgroundColour();
    }
    root.update({{"height", map.height()},
                 {"infinite", false},
                 {"layers", std::move(layers)},
                 {"nextlayerid", map.nextLayerId()},
                 {"nextobjectid", map.nextObjectId()},
                 {"orientation", "orthogonal"}});
    if (map.matchesOutsideMap()) {
        // The array call is needed for a list of one: the library would take bare braces around
        // these key and value pairs for an object, and Tiled expects a list. The same goes for
        // tilesets below.
        root["properties"] = OrderedJson::array(
            {OrderedJson{{"name", "MatchOutsideMap"}, {"type", "bool"}, {"value", true}}});
    }
    root.update({{"renderorder", "right-down"},
                 {"tileheight", map.tileHeight()},
                 {"tilesets", OrderedJson::array({OrderedJson{{"firstgid", map.firstGid()},
                                                              {"source", map.tilesetSource()}}})},
                 {"tilewidth", map.tileWidth()},
                 {"type", "map"},
                 {"version", formatVersion},
                 {"width", map.width()}});
    // The library's dump throws on text that isn't valid UTF-8, so names, the colour and the
    // tileset source must be UTF-8 by the time they get here.
    return root.dump(indent) + "\n";
}

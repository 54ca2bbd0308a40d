/*
 * Reads Tiled's XML maps and tilesets into the importer's structures, and writes a map back out as
 * XML. Reading is one forward pass: the reader steps from element to element, and its attributes
 * are those of the element it last stopped at, so they have to be read before moving to a child. A
 * map's tilesets are listed and its layers gathered in MapRead, and external tilesets are fetched
 * after the XML has been read to its end. Refusals travel as text, empty meaning none, and the
 * earliest is kept. Writing builds a libxml2 tree and dumps it.
 */
#include "tmxFormat.h"

#include "importLimits.h"
#include "xmlPullReader.h"

#include <libxml/tree.h>

#include <charconv>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const char* const formatVersion = "1.8";
// Keeps a count within int, so the narrowing casts after takeNumber lose nothing.
constexpr long long largestCount = std::numeric_limits<int>::max();
// A gid uses all 32 bits, up to 4294967295, which is past int; hence the long long that numbers
// are taken into first.
constexpr long long largestGid = std::numeric_limits<std::uint32_t>::max();

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// libxml2 takes its strings as unsigned bytes. This changes the pointer's type and copies nothing,
// so the text has to outlive the call it is passed to.
const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Tiled leaves out a number that is 0, and reads a missing one as 0.
MapNumber number(const XmlPullReader& reader, const char* name) {
    // An attribute that is present but empty still goes to numberFromText: the 0 stands in for a
    // missing one and not for a bad one.
    return reader.has(name) ? numberFromText(reader.attribute(name)) : MapNumber{"0", 0};
}

// A name the map keeps, or empty with why not in problem, starting with whose it is, once one is
// too long.
std::string keptName(const XmlPullReader& reader, const char* field, const std::string& whose,
                     std::string& problem) {
    std::string name = reader.attribute(field);
    // The length is counted in bytes, not characters. A problem already there is left alone, so
    // the first one found is the one reported.
    if (name.size() > static_cast<size_t>(ImportLimits::longestName) && problem.empty()) {
        problem = whose + nameTooLong(field, name.size());
    }
    // An earlier problem empties this name too, even if it is short enough. Callers have to look
    // at problem before they take an empty result for a missing attribute.
    return problem.empty() ? name : std::string();
}

// Read with the reader at the tileset's element; whatever of it is left is the caller's to skip.
TiledTileset tilesetOf(XmlPullReader& reader) {
    TiledTileset tileset;
    TilesetShape& shape = tileset.shape;
    shape.name = keptName(reader, "name", "its ", tileset.problem);
    // The problem stays in the tileset itself and does not go to the map's read, so a map can list
    // a tileset that could not be read.
    if (!tileset.problem.empty()) {
        return tileset;
    }
    // Pairs each attribute with the field it fills, so all four go through the same range check.
    // They are checked in this order, and the first bad one ends the read with the later fields
    // left as they were.
    const std::pair<const char*, int*> counts[] = {{"tilewidth", &shape.tileWidth},
                                                   {"tileheight", &shape.tileHeight},
                                                   {"columns", &shape.columns},
                                                   {"tilecount", &shape.tileCount}};
    for (const auto& [field, count] : counts) {
        long long value = 0;
        const std::string problem =
            takeNumber(field, number(reader, field), 0, largestCount, value);
        if (!problem.empty()) {
            tileset.problem = "its " + problem;
            return tileset;
        }
        *count = static_cast<int>(value);
    }
    // Taken before the loop because depth() changes as the reader moves. nextChildOf(here) then
    // stops at direct children, so an image inside one of the tileset's <tile> elements is passed
    // over.
    const int here = reader.depth();
    while (reader.nextChildOf(here)) {
        if (reader.name() == "image") {
            shape.image = keptName(reader, "source", "its image's ", tileset.problem);
            // The first image is the one kept. The caller's next nextChildOf steps over the rest
            // of the tileset.
            break;
        }
    }
    return tileset;
}

// A tileset as the map lists it: an external one is read once the whole map has been.
struct ListedTileset {
    std::string source;
    // Kept as written and not checked here: takeTilesets checks it once the tileset's name, which
    // its message quotes, is known.
    MapNumber firstGid;
    TiledTileset embedded;
};

// What a map's read keeps as it goes. The first problem with its tilesets comes before any with
// its layers, wherever each lies in the file.
struct MapRead {
    TiledMap map;
    std::vector<ListedTileset> tilesets;
    // Two texts, so that a layer's problem does not stop tilesets further down from being listed
    // and checked. parseTmx picks between them at the end.
    std::string tilesetProblem, layerProblem;
    // Totals over the whole map, groups included. They live here and not in readLayers, which
    // calls itself and would start again from 0 in each group.
    long long layers = 0, objects = 0;
};

// Without an encoding, Tiled writes one <tile gid="..."/> element per cell, and no gid for an
// empty one.
LayerGids readData(XmlPullReader& reader, size_t tiles) {
    const std::string encoding = reader.attribute("encoding");
    if (!encoding.empty()) {
        // Read before text(), which moves the reader past the end of the data element.
        const std::string compression = reader.attribute("compression");
        return decodeLayerData(encoding, compression, reader.text(), tiles);
    }
    // Cells past the map's are counted for the refusal, never kept.
    std::vector<std::uint32_t> gids;
    size_t count = 0;
    const int here = reader.depth();
    while (reader.nextChildOf(here)) {
        if (reader.name() != "tile") {
            continue;
        }
        long long gid = 0;
        const std::string problem = takeNumber("gid", number(reader, "gid"), 0, largestGid, gid);
        if (!problem.empty()) {
            // count has not yet been raised for this tile, so adding 1 numbers tiles from 1: a bad
            // gid in the first element is reported as tile 1.
            return {{}, "its tile " + std::to_string(count + 1) + "'s " + problem};
        }
        // With tiles at 6 and 8 elements in the file, gids stops at 6 entries while count goes on
        // to 8, so the refusal can give the real number.
        if (++count <= tiles) {
            gids.push_back(static_cast<std::uint32_t>(gid));
        }
    }
    // Too few elements are refused as well as too many, so layerOf gets exactly one gid per cell.
    return count == tiles ? layerOf(std::move(gids), tiles)
                          : LayerGids{{}, tileCountProblem(count, tiles)};
}

// Empty, with value set, when the attribute is a number of px within reach; Tiled leaves out a 0.
std::string readPixels(const XmlPullReader& reader, const char* field, double& value) {
    // value is left as the caller set it, so it has to hold its default before the call.
    if (!reader.has(field)) {
        return std::string();
    }
    const std::string written = reader.attribute(field);
    return takePixels(field, written, fractionFromText(written), value);
}

// Only the exact text "0" hides something. A missing attribute reads as empty and so counts as
// visible.
bool shown(const XmlPullReader& reader) {
    return reader.attribute("visible") != "0";
}

// Empty, with the objects in layer, when each position, size and turn is a number within reach.
std::string readObjects(XmlPullReader& reader, TiledObjectLayer& layer, long long& objects) {
    const int here = reader.depth();
    while (reader.nextChildOf(here)) {
        if (reader.name() != "object") {
            continue;
        }
        // objects is the map's running total, not this layer's, so many small layers reach the
        // limit just as one large layer does.
        if (++objects > ImportLimits::mostObjects) {
            return tooMany(ImportLimits::mostObjects, "objects");
        }
        TiledObject object;
        std::string tooLong;
        object.name = keptName(reader, "name",
                               "its object layer \"" + layer.name + "\"'s object's ", tooLong);
        // Returning in the middle of the layer is fine for the reader: the caller's next
        // nextChildOf skips whatever is left of it.
        if (!tooLong.empty()) {
            return tooLong;
        }
        // Records that a gid is there, without reading its value.
        object.showsTile = reader.has("gid");
        object.visible = shown(reader);
        const std::pair<const char*, double*> fields[] = {{"x", &object.x},
                                                          {"y", &object.y},
                                                          {"width", &object.width},
                                                          {"height", &object.height},
                                                          {"rotation", &object.rotation}};
        for (const auto& [field, value] : fields) {
            const std::string problem = readPixels(reader, field, *value);
            if (!problem.empty()) {
                return "its object layer \"" + layer.name + "\"'s object \"" + object.name +
                       "\"'s " + problem;
            }
        }
        layer.objects.push_back(object);
    }
    return std::string();
}

// Empty, with the layer's own offset and visibility added to its groups', when its offsets are
// numbers within reach.
std::string placeWithin(const XmlPullReader& reader, const LayerPlacement& outer,
                        LayerPlacement& placed) {
    // Start at 0 because readPixels does not touch them when the attribute is missing.
    double offsetX = 0, offsetY = 0;
    for (const auto& [field, value] :
         {std::pair<const char*, double*>{"offsetx", &offsetX}, {"offsety", &offsetY}}) {
        const std::string problem = readPixels(reader, field, *value);
        if (!problem.empty()) {
            return "its layer \"" + reader.attribute("name") + "\"'s " + problem;
        }
    }
    // Offsets add up and visibility is combined: in a group at offsetx 16, a layer with offsetx 8
    // is placed at 24, and nothing inside a hidden group is visible, whatever its own attribute
    // says. placed is set only once both offsets have been read.
    placed = {outer.offsetX + offsetX, outer.offsetY + offsetY, outer.visible && shown(reader)};
    return std::string();
}

// The level is one tile layer: a map of more is refused by their names, so only the first one's
// data is unpacked.
TiledTileLayer tileLayerOf(XmlPullReader& reader, const std::string& name, const TiledMap& map) {
    TiledTileLayer read{name, {}};
    // A later layer is kept with its name and no data, which still lets the map's tile layers be
    // counted and named.
    if (!map.tileLayers.empty()) {
        return read;
    }
    // Checked before the data because these attributes belong to the layer element and are
    // replaced once the reader moves to a child. The error stays with this layer, not in
    // layerProblem.
    read.data.error =
        placementProblem(number(reader, "x"), number(reader, "y"), number(reader, "width"),
                         number(reader, "height"), map.width, map.height);
    if (!read.data.error.empty()) {
        return read;
    }
    const int here = reader.depth();
    while (reader.nextChildOf(here)) {
        if (reader.name() == "data") {
            // Each side is widened before multiplying, so the product is not held to int's range:
            // 50000 by 50000 is 2500000000 cells, more than an int holds.
            read.data =
                readData(reader, static_cast<size_t>(map.width) * static_cast<size_t>(map.height));
            return read;
        }
    }
    read.data.error = "it holds no data";
    return read;
}

// Adds the tileset the reader stands at to the list, or sets tilesetProblem. Once that is set,
// readLayers calls this no more.
void listTileset(XmlPullReader& reader, MapRead& read) {
    if (read.tilesets.size() == static_cast<size_t>(ImportLimits::mostTilesets)) {
        read.tilesetProblem = tooMany(ImportLimits::mostTilesets, "tilesets");
        return;
    }
    ListedTileset listed{keptName(reader, "source", "its tileset's ", read.tilesetProblem),
                         number(reader, "firstgid"),
                         {}};
    // Has to come before the test of source: a source that was too long comes back empty and would
    // pass for an embedded tileset.
    if (!read.tilesetProblem.empty()) {
        return;
    }
    if (listed.source.empty()) {
        // An embedded tileset has to be read now, as the reader cannot go back to it. The source
        // and first id were taken above, before this moves the reader on.
        listed.embedded = tilesetOf(reader);
    }
    read.tilesets.push_back(std::move(listed));
}

// Groups are followed no deeper than any real map nests them.
void readLayers(XmlPullReader& reader, int groupDepth, const LayerPlacement& outer, MapRead& read) {
    const int here = reader.depth();
    while (reader.nextChildOf(here)) {
        const std::string& name = reader.name();
        if (name == "tileset" && groupDepth == 0 && read.tilesetProblem.empty()) {
            listTileset(reader, read);
        }
        // The loop goes on after a layer's problem instead of returning, because a tileset further
        // down may have a problem that is to be reported first. Layers themselves are no longer
        // read.
        if (!read.tilesetProblem.empty() || !read.layerProblem.empty()) {
            continue;
        }
        if (name != "layer" && name != "objectgroup" && name != "group") {
            continue;
        }
        // Groups count as layers here: a group holding two tile layers adds 3.
        if (++read.layers > ImportLimits::mostLayers) {
            read.layerProblem = tooMany(ImportLimits::mostLayers, "layers");
            continue;
        }
        const std::string layerName = keptName(reader, "name", "its layer's ", read.layerProblem);
        if (!read.layerProblem.empty()) {
            continue;
        }
        if (name == "group") {
            // The map's own children are at groupDepth 0. Were the limit 2, groups at 0 and 1
            // would be followed and one inside both refused.
            if (groupDepth == ImportLimits::deepestGroup) {
                read.layerProblem = groupTooDeep(layerName);
                continue;
            }
            LayerPlacement placed;
            read.layerProblem = placeWithin(reader, outer, placed);
            if (read.layerProblem.empty()) {
                readLayers(reader, groupDepth + 1, placed, read);
            }
        } else if (name == "layer") {
            // tileLayerOf runs before the push, so the first tile layer finds the list empty and
            // has its data read.
            read.map.tileLayers.push_back(tileLayerOf(reader, layerName, read.map));
        } else if (name == "objectgroup") {
            LayerPlacement placed;
            // Placement comes from the objectgroup's own attributes, so it is read before
            // readObjects moves on to the objects.
            read.layerProblem = placeWithin(reader, outer, placed);
            TiledObjectLayer objects{layerName, {}, placed.offsetX, placed.offsetY, placed.visible};
            if (read.layerProblem.empty()) {
                read.layerProblem = readObjects(reader, objects, read.objects);
            }
            read.map.objectLayers.push_back(std::move(objects));
        }
    }
}

// Empty, with the map's tilesets in read.map, when each first id is a number a map can hold.
std::string takeTilesets(MapRead& read, const ExternalTilesetReader& readExternal) {
    for (ListedTileset& listed : read.tilesets) {
        TiledTileset tileset =
            listed.source.empty() ? std::move(listed.embedded) : readExternal(listed.source);
        if (tileset.shape.name.empty()) {
            // Gives an unnamed external tileset its source as a name, so that the messages about
            // it can say which one is meant.
            tileset.shape.name = listed.source;
        }
        long long firstGid = 0;
        const std::string problem =
            takeNumber("firstgid", listed.firstGid, 0, largestGid, firstGid);
        if (!problem.empty()) {
            return "its tileset \"" + tileset.shape.name + "\"'s " + problem;
        }
        tileset.firstGid = static_cast<std::uint32_t>(firstGid);
        read.map.tilesets.push_back(std::move(tileset));
    }
    return std::string();
}

// Empty when the map's root holds a level's size, set in map.
std::string readRoot(const XmlPullReader& reader, TiledMap& map) {
    map.orientation = reader.attribute("orientation");
    map.infinite = reader.attribute("infinite") == "1";
    const MapNumber width = number(reader, "width"), height = number(reader, "height");
    const std::string problem = sizeProblem(width, height);
    if (problem.empty()) {
        // Reading the value relies on sizeProblem having refused a width or height that is not a
        // number.
        map.width = static_cast<int>(*width.value);
        map.height = static_cast<int>(*height.value);
    }
    return problem;
}

// Lays the gids out one map row a line, with a comma after each but the last. Width 3 and gids 1
// to 6 give "1,2,3,", then "4,5,6", with a line break before and after the whole. width must not
// be 0 when there is more than one gid, as it divides the position.
std::string csvOf(const MapLayerToWrite& layer, int width) {
    std::string csv = "\n";
    const std::vector<std::uint32_t>& gids = layer.gids;
    for (size_t i = 0; i < gids.size(); ++i) {
        csv += std::to_string(gids[i]);
        if (i + 1 < gids.size()) {
            csv += (i + 1) % static_cast<size_t>(width) == 0 ? ",\n" : ",";
        }
    }
    return csv + "\n";
}

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

// libxml2 copies each key and value and escapes them when the tree is dumped, so names go in as
// they are. Attributes come out in the order they are added.
void setAttributes(xmlNode* node, Attributes attributes) {
    for (const auto& [key, value] : attributes) {
        xmlNewProp(node, xml(key), xml(value.c_str()));
    }
}

// The new node belongs to its parent, and through it to the document, so the pointer returned is
// for adding to and not for freeing.
xmlNode* element(xmlNode* parent, const char* name, Attributes attributes) {
    xmlNode* node = xmlNewChild(parent, nullptr, xml(name), nullptr);
    setAttributes(node, attributes);
    return node;
}

// The shortest text that reads back as the same number, so a marker put back stands exactly
// where it stood.
std::string exactDecimal(double value) {
    // The longest a double's shortest form gets is 24 characters, as in -1.7976931348623157e+308,
    // so 32 leaves room. to_chars writes no ending zero, which is why the string is cut at
    // written.ptr.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// Writes what differs from the defaults the reading side assumes: no rotation means 0 and no
// visible attribute means shown. Size is written for a rectangle, while a point or polyline is
// told by a child element.
void writeObject(xmlNode* layer, const MapObjectToWrite& object) {
    using Shape = MapObjectToWrite::Shape;
    xmlNode* written = element(layer, "object",
                               {{"id", std::to_string(object.id)},
                                {"name", object.name},
                                {"x", exactDecimal(object.x)},
                                {"y", exactDecimal(object.y)}});
    if (object.shape == Shape::rectangle) {
        setAttributes(written, {{"width", exactDecimal(object.width)},
                                {"height", exactDecimal(object.height)}});
    }
    if (object.rotation != 0) {
        setAttributes(written, {{"rotation", exactDecimal(object.rotation)}});
    }
    if (!object.visible) {
        setAttributes(written, {{"visible", "0"}});
    }
    if (object.shape == Shape::point) {
        element(written, "point", {});
    } else if (object.shape == Shape::polyline) {
        std::string points;
        for (const PolylinePoint& point : object.polyline) {
            // Points are pairs parted by spaces: (0, 0) and (16, 8.5) become "0,0 16,8.5".
            points +=
                (points.empty() ? "" : " ") + exactDecimal(point.x) + "," + exactDecimal(point.y);
        }
        element(written, "polyline", {{"points", points}});
    }
}

// A tile layer takes its size from the map, which is also the width its rows are broken at. An
// object layer carries no size.
void writeLayer(xmlNode* root, const MapLayerToWrite& layer, const MapToWrite& map) {
    if (layer.isTileLayer) {
        xmlNode* written = element(root, "layer",
                                   {{"id", std::to_string(layer.id)},
                                    {"name", layer.name},
                                    {"width", std::to_string(map.width())},
                                    {"height", std::to_string(map.height())}});
        xmlNode* data =
            xmlNewTextChild(written, nullptr, xml("data"), xml(csvOf(layer, map.width()).c_str()));
        setAttributes(data, {{"encoding", "csv"}});
        return;
    }
    xmlNode* written =
        element(root, "objectgroup", {{"id", std::to_string(layer.id)}, {"name", layer.name}});
    if (layer.locked) {
        setAttributes(written, {{"locked", "1"}});
    }
    for (const MapObjectToWrite& object : layer.objects) {
        writeObject(written, object);
    }
}
} // namespace

// Problems of the XML itself come first, as a parser that reads the whole file first would give
// them: what is read before the end is kept until the reader has seen the rest.
TiledMap parseTmx(const std::string& text, const ExternalTilesetReader& readExternal) {
    XmlPullReader reader(text);
    MapRead read;
    TiledMap& map = read.map;
    std::string notAMap, problem;
    if (!reader.nextChildOf(0)) {
        notAMap = "its XML holds no element";
    } else if (reader.name() != "map") {
        notAMap = "its XML holds a <" + reader.name() + ">, not a <map>";
    } else {
        problem = readRoot(reader, map);
        // With a size refused, no layers are read, as their data is measured against the map's
        // width and height.
        if (problem.empty()) {
            readLayers(reader, 0, LayerPlacement{}, read);
        }
    }
    // Called even when a refusal is already known, since a fault in the XML further down takes its
    // place.
    const std::string unread = reader.finish();
    if (!unread.empty() || !notAMap.empty() || !problem.empty()) {
        TiledMap refused;
        // A fault in the XML wins over a wrong root element, and both are introduced as not being
        // a Tiled map. A bad size is reported in its own words, as the file is a map.
        refused.error = unread.empty() && notAMap.empty()
                            ? problem
                            : "not a Tiled map: " + (unread.empty() ? notAMap : unread);
        return refused;
    }
    // External tilesets are first asked for here, so a file refused above causes no other to be
    // read. A layer's problem is used only if the tilesets gave none.
    map.error =
        read.tilesetProblem.empty() ? takeTilesets(read, readExternal) : read.tilesetProblem;
    if (map.error.empty()) {
        map.error = read.layerProblem;
    }
    // map is a reference into read, so returning it without the move would copy every layer.
    return std::move(map);
}

// Reads a tileset file with the same tilesetOf as an embedded one, so both give the same fields
// and problems. The rest of the file is then read to its end, and a fault there discards the
// tileset already taken.
TiledTileset parseTsx(const std::string& text) {
    XmlPullReader reader(text);
    const bool isTileset = reader.nextChildOf(0) && reader.name() == "tileset";
    TiledTileset tileset = isTileset ? tilesetOf(reader) : TiledTileset{};
    const std::string unread = reader.finish();
    if (!isTileset || !unread.empty()) {
        tileset = TiledTileset{};
        tileset.problem = "not a Tiled tileset" + (unread.empty() ? "" : ": " + unread);
    }
    return tileset;
}

// Builds the whole tree under one document, which frees every node when it goes out of scope.
// Tilesets come before layers, and ids and sizes are taken from map as given.
std::string tmxText(const MapToWrite& map) {
    const Document document(xmlNewDoc(xml("1.0")), xmlFreeDoc);
    xmlNode* root = xmlNewNode(nullptr, xml("map"));
    xmlDocSetRootElement(document.get(), root);
    setAttributes(root, {{"version", formatVersion},
                         {"orientation", "orthogonal"},
                         {"renderorder", "right-down"},
                         {"width", std::to_string(map.width())},
                         {"height", std::to_string(map.height())},
                         {"tilewidth", std::to_string(map.tileWidth())},
                         {"tileheight", std::to_string(map.tileHeight())},
                         {"infinite", "0"}});
    if (!map.backgroundColour().empty()) {
        setAttributes(root, {{"backgroundcolor", map.backgroundColour()}});
    }
    // Added after the background colour, in a call of its own, so that these attributes follow it
    // in the file.
    setAttributes(root, {{"nextlayerid", std::to_string(map.nextLayerId())},
                         {"nextobjectid", std::to_string(map.nextObjectId())}});
    if (map.matchesOutsideMap()) {
        xmlNode* properties = element(root, "properties", {});
        element(properties, "property",
                {{"name", "MatchOutsideMap"}, {"type", "bool"}, {"value", "true"}});
    }
    element(root, "tileset",
            {{"firstgid", std::to_string(map.firstGid())}, {"source", map.tilesetSource()}});
    for (const MapLayerToWrite& layer : map.layers()) {
        writeLayer(root, layer, map);
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    // The last argument asks for indentation. libxml2 does not indent inside an element that holds
    // text, so the CSV keeps the line breaks csvOf gave it.
    xmlDocDumpFormatMemoryEnc(document.get(), &bytes, &size, "UTF-8", 1);
    // bytes is libxml2's own allocation: it is copied by its size, then given back with xmlFree.
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    xmlFree(bytes);
    return text;
}

#include "tmxFormat.h"

#include "importLimits.h"
#include "markupScan.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Never fetch a DTD or an entity from the network, and say nothing on standard error: a broken
// file is reported in one line by the caller.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
const char* const formatVersion = "1.8";
constexpr long long largestCount = std::numeric_limits<int>::max();
constexpr long long largestGid = std::numeric_limits<std::uint32_t>::max();

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, xml(name)) == 0;
}

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, xml(name));
    if (value == nullptr) {
        return std::string();
    }
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Tiled leaves out a number that is 0, and reads a missing one as 0.
MapNumber number(xmlNode* node, const char* name) {
    return xmlHasProp(node, xml(name)) != nullptr ? numberFromText(attribute(node, name))
                                                  : MapNumber{"0", 0};
}

std::string contentOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text(content != nullptr ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
    return text;
}

xmlNode* firstChild(xmlNode* node, const char* name) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (named(child, name)) {
            return child;
        }
    }
    return nullptr;
}

// Null, with libxml2's own reason in error, when the text is not well-formed XML.
Document parse(const std::string& text, std::string& error) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "too large for the XML reader";
        return Document(nullptr, xmlFreeDoc);
    }
    error = xmlShapeProblem(text);
    if (!error.empty()) {
        return Document(nullptr, xmlFreeDoc);
    }
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                               xmlFreeParserCtxt);
    if (!context) {
        error = "no memory for the XML reader";
        return Document(nullptr, xmlFreeDoc);
    }
    Document document(xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()),
                                        nullptr, nullptr, parseOptions),
                      xmlFreeDoc);
    if (!document) {
        const xmlError* why = xmlCtxtGetLastError(context.get());
        error = "not well-formed XML";
        if (why != nullptr && why->message != nullptr) {
            // libxml2 breaks some messages over lines ("... encoding !\nBytes: 0xE9 ..."): the
            // reason stays on the one line, its spaces and breaks each one space.
            std::string message;
            for (const char* c = why->message; *c != '\0'; ++c) {
                const bool space = std::isspace(static_cast<unsigned char>(*c)) != 0;
                if (!space) {
                    message += *c;
                } else if (!message.empty() && message.back() != ' ') {
                    message += ' ';
                }
            }
            while (!message.empty() && message.back() == ' ') {
                message.pop_back();
            }
            error += " (line " + std::to_string(why->line) + ": " + message + ")";
        }
        return document;
    }
    // An entity declared in the file could stand for any amount of text, or for another file on
    // the machine; Tiled never writes one.
    const xmlDtd* declarations = xmlGetIntSubset(document.get());
    if (declarations != nullptr &&
        (declarations->entities != nullptr || declarations->pentities != nullptr)) {
        error = "its XML declares entities, which Tiled never writes";
        return Document(nullptr, xmlFreeDoc);
    }
    return document;
}

TiledTileset tilesetOf(xmlNode* node) {
    TiledTileset tileset;
    TilesetShape& shape = tileset.shape;
    shape.name = attribute(node, "name");
    const std::pair<const char*, int*> counts[] = {{"tilewidth", &shape.tileWidth},
                                                   {"tileheight", &shape.tileHeight},
                                                   {"columns", &shape.columns},
                                                   {"tilecount", &shape.tileCount}};
    for (const auto& [field, count] : counts) {
        long long value = 0;
        const std::string problem = takeNumber(field, number(node, field), 0, largestCount, value);
        if (!problem.empty()) {
            tileset.problem = "its " + problem;
            return tileset;
        }
        *count = static_cast<int>(value);
    }
    if (xmlNode* image = firstChild(node, "image")) {
        shape.image = attribute(image, "source");
    }
    return tileset;
}

// Without an encoding, Tiled writes one <tile gid="..."/> element per cell, and no gid for an
// empty one.
LayerGids readData(xmlNode* data, size_t tiles) {
    const std::string encoding = attribute(data, "encoding");
    if (!encoding.empty()) {
        return decodeLayerData(encoding, attribute(data, "compression"), contentOf(data), tiles);
    }
    std::vector<std::uint32_t> gids;
    for (xmlNode* tile = data->children; tile != nullptr; tile = tile->next) {
        if (!named(tile, "tile")) {
            continue;
        }
        long long gid = 0;
        const std::string problem = takeNumber("gid", number(tile, "gid"), 0, largestGid, gid);
        if (!problem.empty()) {
            return {{}, "its tile " + std::to_string(gids.size() + 1) + "'s " + problem};
        }
        gids.push_back(static_cast<std::uint32_t>(gid));
    }
    return layerOf(std::move(gids), tiles);
}

// Empty, with value set, when the attribute is a number of px within reach; Tiled leaves out a 0.
std::string readPixels(xmlNode* node, const char* field, double& value) {
    if (xmlHasProp(node, xml(field)) == nullptr) {
        return std::string();
    }
    const std::string written = attribute(node, field);
    return takePixels(field, written, fractionFromText(written), value);
}

bool shown(xmlNode* node) {
    return attribute(node, "visible") != "0";
}

// Empty, with the objects in read, when each position, size and turn is a number within reach.
std::string readObjects(xmlNode* group, TiledObjectLayer& read) {
    for (xmlNode* node = group->children; node != nullptr; node = node->next) {
        if (!named(node, "object")) {
            continue;
        }
        TiledObject object;
        object.name = attribute(node, "name");
        object.showsTile = xmlHasProp(node, xml("gid")) != nullptr;
        object.visible = shown(node);
        const std::pair<const char*, double*> fields[] = {{"x", &object.x},
                                                          {"y", &object.y},
                                                          {"width", &object.width},
                                                          {"height", &object.height},
                                                          {"rotation", &object.rotation}};
        for (const auto& [field, value] : fields) {
            const std::string problem = readPixels(node, field, *value);
            if (!problem.empty()) {
                return "its object layer \"" + read.name + "\"'s object \"" + object.name +
                       "\"'s " + problem;
            }
        }
        read.objects.push_back(object);
    }
    return std::string();
}

// Empty, with the layer's own offset and visibility added to its groups', when its offsets are
// numbers within reach.
std::string placeWithin(xmlNode* layer, const LayerPlacement& outer, LayerPlacement& placed) {
    double offsetX = 0, offsetY = 0;
    for (const auto& [field, value] :
         {std::pair<const char*, double*>{"offsetx", &offsetX}, {"offsety", &offsetY}}) {
        const std::string problem = readPixels(layer, field, *value);
        if (!problem.empty()) {
            return "its layer \"" + attribute(layer, "name") + "\"'s " + problem;
        }
    }
    placed = {outer.offsetX + offsetX, outer.offsetY + offsetY, outer.visible && shown(layer)};
    return std::string();
}

TiledTileLayer tileLayerOf(xmlNode* layer, const TiledMap& map) {
    TiledTileLayer read{attribute(layer, "name"), {}};
    const std::string placement =
        placementProblem(number(layer, "x"), number(layer, "y"), number(layer, "width"),
                         number(layer, "height"), map.width, map.height);
    xmlNode* data = firstChild(layer, "data");
    if (!placement.empty()) {
        read.data.error = placement;
    } else if (data == nullptr) {
        read.data.error = "it holds no data";
    } else {
        read.data =
            readData(data, static_cast<size_t>(map.width) * static_cast<size_t>(map.height));
    }
    return read;
}

// Groups are followed no deeper than any real map nests them, so no file can run the stack out.
void readLayers(xmlNode* parent, int depth, const LayerPlacement& outer, TiledMap& map) {
    for (xmlNode* child = parent->children; child != nullptr && map.error.empty();
         child = child->next) {
        if (named(child, "group")) {
            if (depth == ImportLimits::deepestGroup) {
                map.error = groupTooDeep(attribute(child, "name"));
                return;
            }
            LayerPlacement placed;
            map.error = placeWithin(child, outer, placed);
            if (map.error.empty()) {
                readLayers(child, depth + 1, placed, map);
            }
        } else if (named(child, "layer")) {
            map.tileLayers.push_back(tileLayerOf(child, map));
        } else if (named(child, "objectgroup")) {
            LayerPlacement placed;
            map.error = placeWithin(child, outer, placed);
            TiledObjectLayer objects{
                attribute(child, "name"), {}, placed.offsetX, placed.offsetY, placed.visible};
            if (map.error.empty()) {
                map.error = readObjects(child, objects);
            }
            map.objectLayers.push_back(std::move(objects));
        }
    }
}

std::string csvOf(const MapForTiled& map) {
    std::string csv = "\n";
    for (size_t i = 0; i < map.gids.size(); ++i) {
        csv += std::to_string(map.gids[i]);
        if (i + 1 < map.gids.size()) {
            csv += (i + 1) % static_cast<size_t>(map.width) == 0 ? ",\n" : ",";
        }
    }
    return csv + "\n";
}

xmlNode* element(xmlNode* parent, const char* name,
                 std::initializer_list<std::pair<const char*, std::string>> attributes) {
    xmlNode* node = xmlNewChild(parent, nullptr, xml(name), nullptr);
    for (const auto& [key, value] : attributes) {
        xmlNewProp(node, xml(key), xml(value.c_str()));
    }
    return node;
}

// The starts' boxes are for the eye: six figures, as Tiled shows them.
std::string decimal(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The shortest text that reads back as the same number, so a marker put back stands exactly
// where it stood.
std::string exactDecimal(double value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}
} // namespace

TiledMap parseTmx(const std::string& text, const ExternalTilesetReader& readExternal) {
    TiledMap map;
    std::string error;
    const Document document = parse(text, error);
    if (!document) {
        map.error = "not a Tiled map: " + error;
        return map;
    }
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr) {
        map.error = "not a Tiled map: its XML holds no element";
        return map;
    }
    if (!named(root, "map")) {
        map.error = "not a Tiled map: its XML holds a <" +
                    std::string(reinterpret_cast<const char*>(root->name)) + ">, not a <map>";
        return map;
    }
    map.orientation = attribute(root, "orientation");
    map.infinite = attribute(root, "infinite") == "1";
    const MapNumber width = number(root, "width"), height = number(root, "height");
    map.error = sizeProblem(width, height);
    if (!map.error.empty()) {
        return map;
    }
    map.width = static_cast<int>(*width.value);
    map.height = static_cast<int>(*height.value);
    for (xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (!named(child, "tileset")) {
            continue;
        }
        const std::string source = attribute(child, "source");
        TiledTileset tileset = source.empty() ? tilesetOf(child) : readExternal(source);
        if (tileset.shape.name.empty()) {
            tileset.shape.name = source;
        }
        long long firstGid = 0;
        const std::string problem =
            takeNumber("firstgid", number(child, "firstgid"), 0, largestGid, firstGid);
        if (!problem.empty()) {
            map.error = "its tileset \"" + tileset.shape.name + "\"'s " + problem;
            return map;
        }
        tileset.firstGid = static_cast<std::uint32_t>(firstGid);
        map.tilesets.push_back(tileset);
    }
    readLayers(root, 0, LayerPlacement{}, map);
    return map;
}

TiledTileset parseTsx(const std::string& text) {
    std::string error;
    const Document document = parse(text, error);
    xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (root == nullptr || !named(root, "tileset")) {
        TiledTileset tileset;
        tileset.problem = "not a Tiled tileset" + (error.empty() ? "" : ": " + error);
        return tileset;
    }
    return tilesetOf(root);
}

std::string tmxText(const MapForTiled& map) {
    const Document document(xmlNewDoc(xml("1.0")), xmlFreeDoc);
    xmlNode* root = xmlNewNode(nullptr, xml("map"));
    xmlDocSetRootElement(document.get(), root);
    const std::string tile = std::to_string(TerrainSheet::tilePixels);
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"version", formatVersion},
             {"orientation", "orthogonal"},
             {"renderorder", "right-down"},
             {"width", std::to_string(map.width)},
             {"height", std::to_string(map.height)},
             {"tilewidth", tile},
             {"tileheight", tile},
             {"infinite", "0"},
             {"backgroundcolor", map.backgroundColour},
             {"nextlayerid", "4"},
             {"nextobjectid", std::to_string(map.boxes.size() + map.designerObjects.size() + 1)}}) {
        xmlNewProp(root, xml(key), xml(value.c_str()));
    }
    element(root, "tileset", {{"firstgid", std::to_string(map.firstGid)}, {"source", map.tileset}});
    xmlNode* layer = element(root, "layer",
                             {{"id", "1"},
                              {"name", map.tileLayerName},
                              {"width", std::to_string(map.width)},
                              {"height", std::to_string(map.height)}});
    xmlNode* data = xmlNewTextChild(layer, nullptr, xml("data"), xml(csvOf(map).c_str()));
    xmlNewProp(data, xml("encoding"), xml("csv"));
    xmlNode* group =
        element(root, "objectgroup", {{"id", "2"}, {"name", map.objectLayerName}, {"locked", "1"}});
    for (size_t i = 0; i < map.boxes.size(); ++i) {
        const MapBox& box = map.boxes[i];
        element(group, "object",
                {{"id", std::to_string(i + 1)},
                 {"name", box.name},
                 {"x", decimal(box.x)},
                 {"y", decimal(box.y)},
                 {"width", decimal(box.width)},
                 {"height", decimal(box.height)}});
    }
    xmlNode* designerLayer =
        element(root, "objectgroup", {{"id", "3"}, {"name", map.emptyLayerName}});
    for (size_t i = 0; i < map.designerObjects.size(); ++i) {
        const TiledObject& object = map.designerObjects[i];
        xmlNode* written = element(designerLayer, "object",
                                   {{"id", std::to_string(map.boxes.size() + i + 1)},
                                    {"name", object.name},
                                    {"x", exactDecimal(object.x)},
                                    {"y", exactDecimal(object.y)}});
        const bool point = object.width == 0 && object.height == 0;
        if (!point) {
            xmlNewProp(written, xml("width"), xml(exactDecimal(object.width).c_str()));
            xmlNewProp(written, xml("height"), xml(exactDecimal(object.height).c_str()));
        }
        if (object.rotation != 0) {
            xmlNewProp(written, xml("rotation"), xml(exactDecimal(object.rotation).c_str()));
        }
        if (!object.visible) {
            xmlNewProp(written, xml("visible"), xml("0"));
        }
        if (point) {
            xmlNewChild(written, nullptr, xml("point"), nullptr);
        }
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document.get(), &bytes, &size, "UTF-8", 1);
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    xmlFree(bytes);
    return text;
}

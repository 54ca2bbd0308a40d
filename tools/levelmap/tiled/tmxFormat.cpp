#include "tmxFormat.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <utility>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Never fetch a DTD or an entity from the network, and say nothing on standard error: a broken
// file is reported in one line by the caller.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
const char* const formatVersion = "1.8";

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

long number(xmlNode* node, const char* name) {
    return std::strtol(attribute(node, name).c_str(), nullptr, 10);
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

Document parse(const std::string& text) {
    return Document(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, parseOptions),
        xmlFreeDoc);
}

TilesetShape shapeOf(xmlNode* tileset) {
    TilesetShape shape;
    shape.name = attribute(tileset, "name");
    shape.tileWidth = static_cast<int>(number(tileset, "tilewidth"));
    shape.tileHeight = static_cast<int>(number(tileset, "tileheight"));
    shape.columns = static_cast<int>(number(tileset, "columns"));
    shape.tileCount = static_cast<int>(number(tileset, "tilecount"));
    if (xmlNode* image = firstChild(tileset, "image")) {
        shape.image = attribute(image, "source");
    }
    return shape;
}

// Without an encoding, Tiled writes one <tile gid="..."/> element per cell, gid 0 left out.
LayerGids readData(xmlNode* data, size_t tiles) {
    const std::string encoding = attribute(data, "encoding");
    if (!encoding.empty()) {
        return decodeLayerData(encoding, attribute(data, "compression"), contentOf(data), tiles);
    }
    std::vector<std::uint32_t> gids;
    for (xmlNode* tile = data->children; tile != nullptr; tile = tile->next) {
        if (named(tile, "tile")) {
            gids.push_back(static_cast<std::uint32_t>(
                std::strtoul(attribute(tile, "gid").c_str(), nullptr, 10)));
        }
    }
    return layerOf(std::move(gids), tiles);
}

void readLayers(xmlNode* parent, TiledMap& map) {
    const size_t tiles = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (named(child, "group")) {
            readLayers(child, map);
        } else if (named(child, "layer")) {
            xmlNode* data = firstChild(child, "data");
            map.tileLayers.push_back(
                {attribute(child, "name"),
                 data != nullptr ? readData(data, tiles) : LayerGids{{}, "it holds no data"}});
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

std::string decimal(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

TiledMap parseTmx(const std::string& text, const ExternalTilesetReader& readExternal) {
    TiledMap map;
    const Document document = parse(text);
    xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (root == nullptr) {
        map.error = "not a Tiled map: not well-formed XML";
        return map;
    }
    if (!named(root, "map")) {
        map.error = "not a Tiled map: its XML holds a <" +
                    std::string(reinterpret_cast<const char*>(root->name)) + ">, not a <map>";
        return map;
    }
    map.orientation = attribute(root, "orientation");
    map.infinite = attribute(root, "infinite") == "1";
    map.width = static_cast<int>(number(root, "width"));
    map.height = static_cast<int>(number(root, "height"));
    for (xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (!named(child, "tileset")) {
            continue;
        }
        const std::string source = attribute(child, "source");
        TiledTileset tileset =
            source.empty() ? TiledTileset{0, shapeOf(child), std::string()} : readExternal(source);
        tileset.firstGid = static_cast<std::uint32_t>(number(child, "firstgid"));
        if (tileset.shape.name.empty()) {
            tileset.shape.name = source;
        }
        map.tilesets.push_back(tileset);
    }
    readLayers(root, map);
    return map;
}

TiledTileset parseTsx(const std::string& text) {
    TiledTileset tileset;
    const Document document = parse(text);
    xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (root == nullptr || !named(root, "tileset")) {
        tileset.problem = "not a Tiled tileset";
        return tileset;
    }
    tileset.shape = shapeOf(root);
    return tileset;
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
             {"nextlayerid", "3"},
             {"nextobjectid", std::to_string(map.boxes.size() + 1)}}) {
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
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document.get(), &bytes, &size, "UTF-8", 1);
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    xmlFree(bytes);
    return text;
}

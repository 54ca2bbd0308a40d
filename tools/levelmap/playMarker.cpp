#include "playMarker.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>

namespace {
// Never fetch anything from the network, and say nothing on standard error.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Where the player's feet go for an object of that box: a point is the place itself; a tile
// object hangs above its position, any other shape below it.
MapPoint feetOf(double x, double y, double width, double height, bool tileObject) {
    return {x + width / 2.0, tileObject ? y : y + height};
}

double attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) {
        return 0.0;
    }
    std::istringstream text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    double number = 0.0;
    text >> number;
    return text.fail() ? 0.0 : number;
}

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool namesTheLayer(xmlNode* node) {
    xmlChar* name = xmlGetProp(node, reinterpret_cast<const xmlChar*>("name"));
    const bool matches = name != nullptr &&
                         xmlStrcmp(name, reinterpret_cast<const xmlChar*>(playFromHereLayer)) == 0;
    xmlFree(name);
    return matches;
}

// Tiled nests layers only in groups, a few deep, so the walk is shallow.
std::optional<MapPoint> markerInXml(xmlNode* parent) {
    for (xmlNode* node = parent->children; node != nullptr; node = node->next) {
        if (named(node, "group")) {
            if (const std::optional<MapPoint> found = markerInXml(node)) {
                return found;
            }
        } else if (named(node, "objectgroup") && namesTheLayer(node)) {
            for (xmlNode* object = node->children; object != nullptr; object = object->next) {
                if (named(object, "object")) {
                    return feetOf(attribute(object, "x"), attribute(object, "y"),
                                  attribute(object, "width"), attribute(object, "height"),
                                  xmlHasProp(object, reinterpret_cast<const xmlChar*>("gid")));
                }
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<MapPoint> markerInJson(const nlohmann::json& parent) {
    const auto layers = parent.find("layers");
    if (layers == parent.end() || !layers->is_array()) {
        return std::nullopt;
    }
    for (const nlohmann::json& layer : *layers) {
        if (!layer.is_object()) {
            continue;
        }
        const std::string type = layer.value("type", "");
        if (type == "group") {
            if (const std::optional<MapPoint> found = markerInJson(layer)) {
                return found;
            }
        } else if (type == "objectgroup" && layer.value("name", "") == playFromHereLayer) {
            const auto objects = layer.find("objects");
            if (objects == layer.end() || !objects->is_array() || objects->empty() ||
                !objects->front().is_object()) {
                return std::nullopt;
            }
            const nlohmann::json& object = objects->front();
            const auto number = [&](const char* name) {
                const auto value = object.find(name);
                return value != object.end() && value->is_number() ? value->get<double>() : 0.0;
            };
            return feetOf(number("x"), number("y"), number("width"), number("height"),
                          object.contains("gid"));
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<MapPoint> playFromHereMarker(const std::string& mapPath) {
    std::ifstream in(mapPath, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    const std::string text = contents.str();
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    if (text[first] == '<') {
        const Document document(
            xmlReadMemory(text.data(), int(text.size()), mapPath.c_str(), nullptr, parseOptions),
            &xmlFreeDoc);
        xmlNode* map = document ? xmlDocGetRootElement(document.get()) : nullptr;
        return map != nullptr ? markerInXml(map) : std::nullopt;
    }
    const nlohmann::json map = nlohmann::json::parse(text, nullptr, false);
    return map.is_object() ? markerInJson(map) : std::nullopt;
}

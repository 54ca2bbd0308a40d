#include "startsCheck.h"

#include "terrainTileset.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// The XML export, and Tiled, write six significant digits; the fixed starts lie within a few
// thousand px of the map's corner, so a marker as written is within this of its box.
constexpr double samePlacePixels = 0.01;
constexpr double sameTurnDegrees = 0.01;
const char* const putItBack = "put it back (Edit > Undo, or a fresh export)";
const char* const putThemBack = "put them back (Edit > Undo, or a fresh export)";

bool far(double a, double b) {
    return std::fabs(a - b) >= samePlacePixels;
}

// A number as Tiled's fields show it: whole ones plainly, a part of one to two places.
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string said = text;
    while (said.find('.') != std::string::npos && (said.back() == '0' || said.back() == '.')) {
        said.pop_back();
    }
    return said == "-0" ? "0" : said;
}

// Blocks as Tiled's status bar counts them: whole ones plainly, a part of one to two places.
std::string blocks(double pixels) {
    const double count = pixels / TerrainSheet::tilePixels;
    char text[32];
    if (std::fabs(count - std::round(count)) < 0.005) {
        std::snprintf(text, sizeof text, "%.0f", std::round(count) + 0.0);
    } else {
        std::snprintf(text, sizeof text, "%.2f", count);
    }
    return text;
}

// "10 blocks down", "3 blocks left and 1 block up"; in px, "0.05 px right".
std::string motion(double dx, double dy, bool inPixels) {
    std::string said;
    auto add = [&](double pixels, const char* forward, const char* back) {
        if (!far(pixels, 0)) {
            return;
        }
        const std::string count = inPixels ? shown(std::fabs(pixels)) : blocks(std::fabs(pixels));
        said += (said.empty() ? "" : " and ") + count +
                (inPixels       ? " px "
                 : count == "1" ? " block "
                                : " blocks ") +
                (pixels > 0 ? forward : back);
    };
    add(dx, "right", "left");
    add(dy, "down", "up");
    return said;
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

const MapBox* boxNamed(const std::vector<MapBox>& boxes, const std::string& name) {
    for (const MapBox& box : boxes) {
        if (box.name == name) {
            return &box;
        }
    }
    return nullptr;
}

// A box of the export that no marker of the layer is named after, of the marker's size: the
// marker was most likely renamed from it.
const MapBox* renamedFrom(const TiledObjectLayer& layer, const std::vector<MapBox>& expected,
                          const TiledObject& marker) {
    for (const MapBox& box : expected) {
        bool named = false;
        for (const TiledObject& other : layer.objects) {
            named = named || other.name == box.name;
        }
        if (!named && !far(marker.width, box.width) && !far(marker.height, box.height)) {
            return &box;
        }
    }
    return nullptr;
}

// Empty when every marker of the layer is one the export wrote, once, with its box's size and no
// turn; otherwise the first that is not, in one line.
std::string markerChanged(const TiledObjectLayer& layer, const std::vector<MapBox>& expected) {
    for (size_t i = 0; i < layer.objects.size(); ++i) {
        const TiledObject& marker = layer.objects[i];
        const MapBox* box = boxNamed(expected, marker.name);
        if (box == nullptr) {
            const MapBox* was = renamedFrom(layer, expected, marker);
            return was != nullptr
                       ? "the starts layer's marker " + quoted(was->name) + " was renamed " +
                             quoted(marker.name) + ": its name says which fixed start it marks; " +
                             putItBack
                       : "the starts layer holds " + quoted(marker.name) +
                             ", which the export did not write: the layer marks the game's fixed "
                             "starts alone; delete it, or move it to a layer of its own";
        }
        for (size_t j = 0; j < i; ++j) {
            if (layer.objects[j].name == marker.name) {
                return "the starts layer holds a second marker " + quoted(marker.name) +
                       ", which the export did not write: delete it (Edit > Undo, or a fresh "
                       "export)";
            }
        }
        if (far(marker.width, box->width) || far(marker.height, box->height)) {
            return "the starts layer's marker " + quoted(marker.name) + " was resized from " +
                   shown(box->width) + " × " + shown(box->height) + " to " + shown(marker.width) +
                   " × " + shown(marker.height) + " px: its size is the game's, fixed; " +
                   putItBack;
        }
        const double turn = std::remainder(marker.rotation, 360.0);
        if (std::fabs(turn) >= sameTurnDegrees) {
            return "the starts layer's marker " + quoted(marker.name) + " was rotated " +
                   shown(marker.rotation) + "°: the game's starts stand upright; " + putItBack;
        }
    }
    return std::string();
}

// Empty when the markers stand at their boxes; otherwise how far and what to do.
std::string markersMoved(const TiledMap& map, const TiledObjectLayer& layer,
                         const std::vector<MapBox>& expected) {
    struct Found {
        const TiledObject* marker;
        double dx, dy; // map px from its box, where Tiled draws it
    };
    std::vector<Found> found;
    for (const TiledObject& marker : layer.objects) {
        const MapBox& box = *boxNamed(expected, marker.name);
        found.push_back(
            {&marker, marker.x + layer.offsetX - box.x, marker.y + layer.offsetY - box.y});
    }
    const Found* moved = nullptr;
    for (const Found& each : found) {
        if (moved == nullptr && (far(each.dx, 0) || far(each.dy, 0))) {
            moved = &each;
        }
    }
    if (moved == nullptr) {
        return std::string();
    }
    const double dx = moved->dx, dy = moved->dy;
    bool together = true;
    for (const Found& each : found) {
        together = together && !far(each.dx, dx) && !far(each.dy, dy);
    }
    if (!together) {
        return "the starts layer's marker " + quoted(moved->marker->name) + " was dragged " +
               motion(dx, dy, true) + " on its own: it marks a start fixed in the game; " +
               putItBack;
    }
    if (far(layer.offsetX, 0) || far(layer.offsetY, 0)) {
        return "the starts layer is offset by " + shown(layer.offsetX) + ", " +
               shown(layer.offsetY) +
               " px, so Tiled draws its markers away from the game's fixed starts; set its "
               "offset back to 0, 0 (Layer Properties), and that of any group around it";
    }
    // Tiled moves the terrain by whole tiles; markers moved by part of one were dragged.
    const double tile = TerrainSheet::tilePixels;
    const double columns = std::round(dx / tile), rows = std::round(dy / tile);
    if (far(dx, columns * tile) || far(dy, rows * tile)) {
        return "the starts layer's markers were dragged " + motion(dx, dy, true) +
               ": they mark the game's fixed starts; " + putThemBack;
    }
    // Resize Map with the opposite offset moves the terrain and the markers back, and takes off
    // the room the offset made: the map comes back at its size before.
    const long width = long(map.width) - long(columns), height = long(map.height) - long(rows);
    return "the starts layer's markers stand " + blocks(dx) + ", " + blocks(dy) +
           " blocks from where the game starts the player: the terrain moved " +
           motion(dx, dy, false) + " under the fixed start; move it back with Map > Resize Map, " +
           "size " + std::to_string(width) + " × " + std::to_string(height) + " tiles, offset " +
           blocks(-dx) + ", " + blocks(-dy) + " (or Edit > Undo)";
}
} // namespace

std::string startsMoved(const TiledMap& map, const std::string& layerName,
                        const std::vector<MapBox>& expected) {
    std::vector<const TiledObjectLayer*> layers;
    for (const TiledObjectLayer& layer : map.objectLayers) {
        if (layer.name == layerName) {
            layers.push_back(&layer);
        }
    }
    if (layers.empty()) {
        return std::string();
    }
    if (layers.size() > 1) {
        return "the map has " + std::to_string(layers.size()) + " layers named " +
               quoted(layerName) +
               ", where the export writes one, locked: remove the one you added (Layer > Remove "
               "Layer)";
    }
    const std::string changed = markerChanged(*layers.front(), expected);
    return changed.empty() ? markersMoved(map, *layers.front(), expected) : changed;
}

#include "startsCheck.h"

#include "terrainTileset.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// The XML export writes six significant digits: a marker within this of its box has not moved.
constexpr double samePlacePixels = 0.05;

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

std::string negated(double pixels) {
    return blocks(-pixels);
}

// "10 blocks down", "3 blocks left and 1 block up".
std::string motion(double dx, double dy) {
    std::string said;
    auto add = [&said](double pixels, const char* forward, const char* back) {
        if (std::fabs(pixels) < samePlacePixels) {
            return;
        }
        const std::string count = blocks(std::fabs(pixels));
        said += (said.empty() ? "" : " and ") + count + (count == "1" ? " block " : " blocks ") +
                (pixels > 0 ? forward : back);
    };
    add(dx, "right", "left");
    add(dy, "down", "up");
    return said;
}
} // namespace

std::string startsMoved(const TiledObjectLayer& starts, const std::vector<MapBox>& expected) {
    struct Found {
        const TiledObject* marker;
        double dx, dy; // map px from its box
    };
    std::vector<Found> found;
    for (const MapBox& box : expected) {
        for (const TiledObject& marker : starts.objects) {
            if (marker.name == box.name) {
                found.push_back({&marker, marker.x - box.x, marker.y - box.y});
            }
        }
    }
    auto far = [](double a, double b) { return std::fabs(a - b) >= samePlacePixels; };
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
    const std::string at = blocks(dx) + ", " + blocks(dy) + " blocks from where the game starts ";
    if (!together) {
        return "the starts layer's marker \"" + moved->marker->name + "\" stands " + at +
               "it, which is fixed: it was moved " + motion(dx, dy) +
               " on its own; put it back (Edit > Undo, or a fresh export)";
    }
    // Tiled moves the terrain by whole tiles; markers moved by part of one were dragged.
    const auto whole = [](double pixels) {
        const double tile = TerrainSheet::tilePixels;
        return std::fabs(pixels - std::round(pixels / tile) * tile) < samePlacePixels;
    };
    const bool wholeTiles = whole(dx) && whole(dy);
    if (!wholeTiles) {
        return "the starts layer's markers stand " + at + "the player, which is fixed: they were " +
               "moved " + motion(dx, dy) + "; put them back (Edit > Undo, or a fresh export)";
    }
    return "the starts layer's markers stand " + at + "the player: the terrain moved " +
           motion(dx, dy) + " under the fixed start; move it back with Map > Offset Map (" +
           negated(dx) + ", " + negated(dy) + ") or put the markers back";
}

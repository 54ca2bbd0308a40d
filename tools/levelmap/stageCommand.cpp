#include "stageCommand.h"

#include "outputPath.h"
#include "playMarker.h"

#include "actorMotion.h"
#include "level/autoTile.h"
#include "level/levelShift.h"
#include "level/levelWriter.h"
#include "report/levelCells.h"
#include "report/startRoom.h"
#include "sceneStart.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

namespace {
// One marker gives "the ... marker", three give "the first of 3 ... markers", so a refusal shows
// which of several was tried.
std::string markerName(const std::vector<PlayMarker>& markers) {
    const std::string layer = std::string("\"") + TiledLevelLayers::playFromHere + "\"";
    return markers.size() == 1
               ? "the " + layer + " marker"
               : "the first of " + std::to_string(markers.size()) + " " + layer + " markers";
}

// The player's collision box as the game sizes it, in world px: "92 × 142".
std::string bodySize() {
    // Only differences of the box's edges are used, so the start position cancels out and any
    // position would give the same size.
    const c2AABB body = insetBody(SceneStart::playerStart, SceneStart::playerSize);
    return std::to_string(std::lround(body.max.x - body.min.x)) + " × " +
           std::to_string(std::lround(body.max.y - body.min.y));
}

// An empty grid has no front row to ask, hence the zero; otherwise the first row's length stands
// for the whole grid.
int widthOf(const TileGrid& grid) {
    return grid.empty() ? 0 : int(grid.front().size());
}

// "centred 8 px right of the marker, its feet 1 px above it (map px)": where the start puts the
// player's box when the cell lands in the start cell, against the marker, to a tenth of a px.
std::string placeAgainst(LevelCell cell, const PlayMarker& marker) {
    const CellPlace feet = feetWhenShifted(cell), wanted = cellPlaceOf(marker.feet);
    auto px = [](double cells) {
        return std::round(std::abs(cells) * TerrainSheet::tilePixels * 10.0) / 10.0;
    };
    auto away = [&](double cells, const char* less, const char* more) {
        std::ostringstream text;
        text << px(cells) << " px " << (cells < 0 ? less : more);
        return text.str();
    };
    const double across = feet.column - wanted.column, down = feet.row - wanted.row;
    const std::string centre =
        px(across) == 0 ? "on the marker" : away(across, "left of", "right of") + " the marker";
    const std::string height = px(down) == 0 ? "on its y" : away(down, "above", "below") + " it";
    return "centred " + centre + ", its feet " + height + " (map px)";
}

// Where the player starts for a marker: the level moved by whole cells so that the box stands
// nearest the marker, or at the next place within a cell of it where the nearest would put the
// box into a block. The block is the one in the way at the nearest place when none is clear.
struct MarkerStart {
    std::optional<LevelCell> cell;
    LevelCell nearest, block;
};

MarkerStart startFor(const PlayMarker& marker, const TileGrid& grid) {
    const LevelCell start = startCell();
    MarkerStart found{std::nullopt, {0, 0}, {0, 0}};
    bool first = true;
    // A marker on the map has each of these within a cell of the level's edges.
    for (const LevelCell cell : shiftsAround(cellPlaceOf(marker.feet))) {
        const std::optional<LevelCell> block = blockInThePlayersWay(shiftedToStart(grid, cell));
        if (!block) {
            found.cell = cell;
            return found;
        }
        if (first) {
            found.nearest = cell;
            found.block = {block->column + cell.column - start.column,
                           block->row + cell.row - start.row};
            first = false;
        }
    }
    return found;
}

// Empty, with the level shifted to the first marker, when that marker lies on the level and
// leaves the player room near it; otherwise why not.
std::string shiftedToMarker(const std::vector<PlayMarker>& markers, TileGrid& grid,
                            LevelCell& placed) {
    const PlayMarker& marker = markers.front();
    const int width = widthOf(grid), height = int(grid.size());
    const std::string off = offMap(marker.feet, width, height);
    if (!off.empty()) {
        return markerName(markers) + (marker.name.empty() ? "" : " (\"" + marker.name + "\")") +
               " lies " + off + ": move it onto the map";
    }
    const MarkerStart start = startFor(marker, grid);
    if (!start.cell) {
        return markerName(markers) + " " + markerText(marker, width, height) +
               " leaves the player no room: its box (" + bodySize() +
               " world px) overlaps the block at " + cellName(start.block.row, start.block.column) +
               " where the level's whole cells put it nearest the marker (" +
               placeAgainst(start.nearest, marker) +
               "), and a block at every other place within a cell of it; move the marker into "
               "open space";
    }
    grid = shiftedToStart(grid, *start.cell);
    placed = *start.cell;
    return std::string();
}

// Of several markers, which is played from and which are not, in one line.
void noticeOthers(const std::string& mapPath, const std::vector<PlayMarker>& markers,
                  const TileGrid& level) {
    const int width = widthOf(level), height = int(level.size());
    std::string others;
    // Starts at 1 because marker 0 is the one played from.
    for (size_t i = 1; i < markers.size(); ++i) {
        others += (i == 1 ? "" : "; ") + markerText(markers[i], width, height);
    }
    std::cerr << "levelmap: "
              << printable(mapPath + ": " + std::to_string(markers.size()) + " \"" +
                           TiledLevelLayers::playFromHere +
                           "\" markers: playing from the first in the map's file, " +
                           markerText(markers.front(), width, height) + "; not used: " + others)
              << std::endl;
}

// The map is read once: its level, and its markers when asked to play from one.
int stage(const std::string& mapPath, const std::string& levelPath, bool fromMarker) {
    if (mapPath.empty() || levelPath.empty()) {
        return unusableBecause(std::string(mapPath.empty() ? "no map" : "no level file") +
                               " named: the path is empty");
    }
    const LevelOfMap read = levelAndObjectsOfMap(mapPath);
    if (!read.level.error.empty()) {
        return unusableBecause(read.level.error);
    }
    const OutputFile output(levelPath);
    const std::string notOutput = whyNotOutput(output, OutputKind::level, {mapPath});
    if (!notOutput.empty()) {
        return unusableBecause(notOutput);
    }
    TileGrid grid = autoTile(read.level.grid);
    const std::vector<PlayMarker> markers =
        fromMarker ? playFromHereMarkers(read.objectLayers) : std::vector<PlayMarker>();
    LevelCell placed{0, 0};
    if (!markers.empty()) {
        const std::string refused = shiftedToMarker(markers, grid, placed);
        if (!refused.empty()) {
            return unusableBecause(mapPath + ": " + refused);
        }
    }
    const std::string failure = output.replace(formatLevel(grid));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    if (!read.notice.empty()) {
        std::cerr << read.notice << std::endl;
    }
    if (markers.size() > 1) {
        noticeOthers(mapPath, markers, read.level.grid);
    }
    if (!markers.empty()) {
        std::cout << "Playing from the \"" << TiledLevelLayers::playFromHere << "\" marker "
                  << printable(markerText(markers.front(), widthOf(read.level.grid),
                                          int(read.level.grid.size())))
                  << ": the level is moved by whole cells, so the player's box starts "
                  << placeAgainst(placed, markers.front())
                  << ", the nearest place that leaves it clear of blocks; the game is unchanged."
                  << std::endl;
    }
    return ToolStatus::fine;
}
} // namespace

// With false, markers in the map have no effect and no message mentions them.
int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath) {
    return stage(mapPath, levelPath, false);
}

int stageLevelToPlayFromHere(const std::string& mapPath, const std::string& levelPath) {
    return stage(mapPath, levelPath, true);
}

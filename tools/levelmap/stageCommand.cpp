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
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

#include <cmath>
#include <iostream>
#include <optional>

namespace {
std::string markerName(const std::vector<PlayMarker>& markers) {
    const std::string layer = std::string("\"") + TiledLevelLayers::playFromHere + "\"";
    return markers.size() == 1
               ? "the " + layer + " marker"
               : "the first of " + std::to_string(markers.size()) + " " + layer + " markers";
}

// The player's collision box as the game sizes it, in world px: "92 × 142".
std::string bodySize() {
    const c2AABB body = insetBody(SceneStart::playerStart, SceneStart::playerSize);
    return std::to_string(std::lround(body.max.x - body.min.x)) + " × " +
           std::to_string(std::lround(body.max.y - body.min.y));
}

int widthOf(const TileGrid& grid) {
    return grid.empty() ? 0 : int(grid.front().size());
}

// Empty, with the level shifted so that the first marker's cell stands at the player's start,
// when that marker lies on the level and leaves the player room there; otherwise why not.
std::string shiftedToMarker(const std::vector<PlayMarker>& markers, TileGrid& grid) {
    const PlayMarker& marker = markers.front();
    const int width = widthOf(grid), height = int(grid.size());
    const std::string off = offMap(marker.feet, width, height);
    if (!off.empty()) {
        return markerName(markers) + (marker.name.empty() ? "" : " (\"" + marker.name + "\")") +
               " lies " + off + ": move it onto the map";
    }
    const LevelCell cell = cellUnder(marker.feet), start = startCell();
    TileGrid shifted = shiftedToStart(grid, cell);
    const std::optional<LevelCell> block = blockInThePlayersWay(shifted);
    if (block) {
        const LevelCell inLevel{block->column + cell.column - start.column,
                                block->row + cell.row - start.row};
        return markerName(markers) + " " + markerText(marker, width, height) +
               " leaves the player no room: its box (" + bodySize() +
               " world px, standing on the marker) overlaps the block at " +
               cellName(inLevel.row, inLevel.column) + "; move the marker into open space";
    }
    grid = std::move(shifted);
    return std::string();
}

// Of several markers, which is played from and which are not, in one line.
void noticeOthers(const std::string& mapPath, const std::vector<PlayMarker>& markers,
                  const TileGrid& level) {
    const int width = widthOf(level), height = int(level.size());
    std::string others;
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
    const std::string notOutput = whyNotOutput(levelPath, OutputKind::level, {mapPath});
    if (!notOutput.empty()) {
        return unusableBecause(notOutput);
    }
    TileGrid grid = autoTile(read.level.grid);
    const std::vector<PlayMarker> markers =
        fromMarker ? playFromHereMarkers(read.objectLayers) : std::vector<PlayMarker>();
    if (!markers.empty()) {
        const std::string refused = shiftedToMarker(markers, grid);
        if (!refused.empty()) {
            return unusableBecause(mapPath + ": " + refused);
        }
    }
    const std::string failure = replaceFile(levelPath, formatLevel(grid));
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
                  << ": the level is shifted there, the game unchanged." << std::endl;
    }
    return ToolStatus::fine;
}
} // namespace

int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath) {
    return stage(mapPath, levelPath, false);
}

int stageLevelToPlayFromHere(const std::string& mapPath, const std::string& levelPath) {
    return stage(mapPath, levelPath, true);
}

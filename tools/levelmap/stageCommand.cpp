#include "stageCommand.h"

#include "outputPath.h"
#include "playMarker.h"

#include "level/autoTile.h"
#include "level/levelShift.h"
#include "level/levelWriter.h"
#include "report/levelCells.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

#include <cmath>
#include <iostream>
#include <optional>

namespace {
// The cell a point on the map lies in; a point on a cell's bottom edge stands on the cell
// below, so it belongs to the one above.
LevelCell cellUnder(MapPoint point) {
    return {int(std::floor(point.x / TerrainSheet::tilePixels)),
            int(std::ceil(point.y / TerrainSheet::tilePixels)) - 1};
}

std::string placeText(MapPoint point) {
    const LevelCell cell = cellUnder(point);
    return cellName(cell.row, cell.column);
}

// The map is read once: its level, and its marker when asked to play from one.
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
    const std::optional<MapPoint> marker =
        fromMarker ? playFromHereMarker(read.objectLayers) : std::nullopt;
    if (marker) {
        const LevelCell cell = cellUnder(*marker);
        const int width = grid.empty() ? 0 : int(grid.front().size());
        if (cell.column < 0 || cell.row < 0 || cell.column >= width ||
            cell.row >= int(grid.size())) {
            return unusableBecause(mapPath + ": the \"" + TiledLevelLayers::playFromHere +
                                   "\" marker at " + placeText(*marker) + " lies outside the map");
        }
        grid = shiftedToStart(grid, cell);
    }
    const std::string failure = replaceFile(levelPath, formatLevel(grid));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    if (marker) {
        std::cout << "Playing from the \"" << TiledLevelLayers::playFromHere << "\" marker at "
                  << placeText(*marker) << ": the level is shifted there, the game unchanged."
                  << std::endl;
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

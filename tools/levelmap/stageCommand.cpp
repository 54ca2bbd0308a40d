#include "stageCommand.h"

#include "level/autoTile.h"
#include "level/levelShift.h"
#include "level/levelWriter.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

#include <cmath>
#include <functional>
#include <iostream>

namespace {
// The cell a point on the map lies in; a point on a cell's bottom edge stands on the cell
// below, so it belongs to the one above.
LevelCell cellUnder(MapPoint point) {
    return {int(std::floor(point.x / TerrainSheet::tilePixels)),
            int(std::ceil(point.y / TerrainSheet::tilePixels)) - 1};
}

std::string placeText(MapPoint point) {
    const LevelCell cell = cellUnder(point);
    return "x " + std::to_string(cell.column) + ", y " + std::to_string(cell.row) + " (px " +
           std::to_string(std::lround(point.x)) + ", " + std::to_string(std::lround(point.y)) + ")";
}

// The place to play from is asked for only once the import has taken the map, so a file it
// refuses is never read further.
int stage(const std::string& mapPath, const std::string& levelPath,
          const std::function<std::optional<MapPoint>()>& placeToPlayFrom) {
    if (mapPath.empty() || levelPath.empty()) {
        return unusableBecause(std::string(mapPath.empty() ? "no map" : "no level file") +
                               " named: the path is empty");
    }
    const LevelFile level = levelOfMap(mapPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    TileGrid grid = autoTile(level.grid);
    const std::optional<MapPoint> playFrom = placeToPlayFrom();
    if (playFrom) {
        const LevelCell cell = cellUnder(*playFrom);
        const int width = grid.empty() ? 0 : int(grid.front().size());
        if (cell.column < 0 || cell.row < 0 || cell.column >= width ||
            cell.row >= int(grid.size())) {
            return unusableBecause(mapPath + ": the \"" + TiledLevelLayers::playFromHere +
                                   "\" marker at " + placeText(*playFrom) +
                                   " lies outside the map");
        }
        grid = shiftedToStart(grid, cell);
    }
    const std::string failure = replaceFile(levelPath, formatLevel(grid));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    return ToolStatus::fine;
}
} // namespace

int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath,
                    std::optional<MapPoint> playFrom) {
    return stage(mapPath, levelPath, [&] { return playFrom; });
}

int stageLevelToPlayFromHere(const std::string& mapPath, const std::string& levelPath) {
    std::optional<MapPoint> marker;
    const int status =
        stage(mapPath, levelPath, [&] { return marker = playFromHereMarker(mapPath); });
    if (status == ToolStatus::fine && marker) {
        std::cout << "Playing from the \"" << TiledLevelLayers::playFromHere << "\" marker at "
                  << placeText(*marker) << ": the level is shifted there, the game unchanged."
                  << std::endl;
    }
    return status;
}

/*
 * Turns a level file into a Tiled map, as XML or JSON by the output path's extension. Inputs are
 * checked and read first, and a refusal returns at once through unusableBecause. The level's grid,
 * the kept markers and the optional route then meet in mapOfLevel, and the single write comes
 * last, through output.replace.
 */
#include "toTiledCommand.h"

#include "level/levelFile.h"
#include "outputPath.h"
#include "playMarker.h"
#include "tiled/routeLayer.h"
#include "tiled/tiledFile.h"
#include "tiled/tiledLevel.h"
#include "tiled/tmjFormat.h"
#include "tiled/tmxFormat.h"
#include "toolStatus.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {
// The map names its tileset relative to itself, so the map and the tree can move together.
std::string relativeTo(const std::string& mapPath, const std::string& tilesetPath) {
    // The map may not exist yet, hence the weak form. Both paths are made absolute and canonical
    // because lexically_relative compares only their text: /a/maps/x.tmx with /a/tiles/t.tsx gives
    // ../tiles/t.tsx.
    const fs::path mapFolder = fs::weakly_canonical(fs::absolute(mapPath)).parent_path();
    return fs::weakly_canonical(fs::absolute(tilesetPath)).lexically_relative(mapFolder).string();
}
} // namespace

int levelToTiled(const std::string& levelPath, const std::string& mapPath,
                 const std::string& tilesetPath, const std::string& markersFrom,
                 const std::string& routeFrom) {
    const std::string extension = fs::path(mapPath).extension().string();
    // The comparison is case-sensitive, so ".TMX" is refused below.
    const bool xml = extension == ".tmx";
    if (!xml && extension != ".tmj" && extension != ".json") {
        return unusableBecause(mapPath + ": a Tiled map is .tmx (XML) or .tmj or .json (JSON)");
    }
    const std::string notTheSheet = whyNotTheTerrainTileset(tilesetPath);
    if (!notTheSheet.empty()) {
        return unusableBecause(notTheSheet);
    }
    const LevelFile level = readLevelFile(levelPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    // Unset means no route was asked for, which differs from a route holding no objects.
    std::optional<std::vector<MapObjectToWrite>> route;
    if (!routeFrom.empty()) {
        RouteLayer read =
            routeLayerFrom(routeFrom, TerrainSheet::tilePixels, TerrainSheet::tilePixels);
        if (!read.problem.empty()) {
            return unusableBecause(read.problem);
        }
        route = std::move(read.objects);
    }
    // The earlier map is read for its markers before it is replaced: it may be the map written.
    const KeptMarkers kept = markersFrom.empty() ? KeptMarkers() : markersToKeep(markersFrom);
    const LevelAsMap asMap =
        mapOfLevel(level.grid, relativeTo(mapPath, tilesetPath), kept.objects, route);
    if (!asMap.error.empty()) {
        return unusableBecause(levelPath + ": " + asMap.error);
    }
    const OutputFile output(mapPath);
    // The output may not be one of these. markersFrom is left out on purpose, since that map may
    // be the one replaced.
    std::vector<std::string> inputs = {levelPath, tilesetPath};
    if (!routeFrom.empty()) {
        inputs.push_back(routeFrom);
    }
    const std::string notOutput = whyNotOutput(output, OutputKind::tiledMap, inputs);
    if (!notOutput.empty()) {
        return unusableBecause(notOutput);
    }
    const std::string failure = output.replace(xml ? tmxText(asMap.map) : tmjText(asMap.map));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    // Lost markers do not fail the command: the map is already written, and the status stays fine.
    if (!kept.problem.empty()) {
        std::cerr << "levelmap: " << printable(kept.problem + ": its markers are not put back")
                  << std::endl;
    }
    return ToolStatus::fine;
}

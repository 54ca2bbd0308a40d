#include "toTiledCommand.h"

#include "level/levelFile.h"
#include "level/levelWriter.h"
#include "outputPath.h"
#include "playMarker.h"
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
    const fs::path mapFolder = fs::weakly_canonical(fs::absolute(mapPath)).parent_path();
    return fs::weakly_canonical(fs::absolute(tilesetPath)).lexically_relative(mapFolder).string();
}
} // namespace

int levelToTiled(const std::string& levelPath, const std::string& mapPath,
                 const std::string& tilesetPath, const std::string& markersFrom) {
    const std::string extension = fs::path(mapPath).extension().string();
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
    LevelAsMap asMap = mapOfLevel(level.grid, relativeTo(mapPath, tilesetPath));
    if (!asMap.error.empty()) {
        return unusableBecause(levelPath + ": " + asMap.error);
    }
    const std::string notOutput =
        whyNotOutput(mapPath, OutputKind::tiledMap, {levelPath, tilesetPath});
    if (!notOutput.empty()) {
        return unusableBecause(notOutput);
    }
    KeptMarkers kept;
    if (!markersFrom.empty()) {
        kept = markersToKeep(markersFrom);
        asMap.map.designerObjects = std::move(kept.objects);
    }
    const std::string failure = replaceFile(mapPath, xml ? tmxText(asMap.map) : tmjText(asMap.map));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    if (!kept.problem.empty()) {
        std::cerr << "levelmap: " << printable(kept.problem + ": its markers are not put back")
                  << std::endl;
    }
    return ToolStatus::fine;
}

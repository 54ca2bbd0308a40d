#include "reportCommand.h"

#include "level/levelFile.h"
#include "report/levelPictures.h"
#include "report/levelReport.h"
#include "sceneStart.h"
#include "toolStatus.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <iostream>
#include <memory>

namespace {
const char* const terrainSheet = "../art/terrain/dirt.png"; // where the game reads it, from bin/

Picture readSheet() {
    return Picture::load(terrainSheet);
}

int noSheet() {
    return unusableBecause(std::string("cannot read the terrain sheet ") + terrainSheet);
}
} // namespace

int drawLegend(const std::string& path) {
    const Picture sheet = readSheet();
    if (sheet.empty()) {
        return noSheet();
    }
    const std::string failure = drawTileLegend(sheet).writePng(path);
    return failure.empty() ? ToolStatus::fine : unusableBecause(failure);
}

int reportOnLevel(const std::string& levelPath, const std::string& mapPath, float frameTime) {
    const LevelFile level = readLevelFile(levelPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const Picture sheet = mapPath.empty() ? Picture() : readSheet();
    if (!mapPath.empty() && sheet.empty()) {
        return noSheet();
    }
    if (ensureGlContext() == nullptr) {
        return unusableBecause("no display to make the hidden GL context on");
    }
    // The game's own classes say what they load on standard output; the report is all this says.
    std::unique_ptr<World> world;
    captureStdout(
        [&] { world = std::make_unique<World>(levelPath.c_str(), SceneStart::blockSize); });
    if (!mapPath.empty()) {
        const std::string failure = drawMapWithStarts(level.grid, *world, sheet).writePng(mapPath);
        if (!failure.empty()) {
            return unusableBecause(failure);
        }
    }
    LevelReport report;
    captureStdout([&] { report = checkLevel(level.grid, *world, frameTime); });
    for (const ReportLine& line : report.lines) {
        std::cout << (line.holds ? "ok    " : "FAIL  ") << line.text << "\n";
    }
    return report.allHold() ? ToolStatus::fine : ToolStatus::notPlayable;
}

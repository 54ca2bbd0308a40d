// levelmap: draws a level as a picture and checks that it can be played.
//
//   levelmap [--frame-time SECONDS] LEVEL [MAP.png]
//   levelmap --legend LEGEND.png
//   levelmap --autotile LEVEL
//
// Runs from the build's bin/, like the game, and reads the terrain sheet where the game does.
// Prints a few plain lines about the level and exits 0 when all of them hold, 1 when one does
// not; a level file it cannot read, or bad arguments, give one line on standard error and 2.
// Nothing is written but the picture asked for, or the level that --autotile rewrites.
#include "autoTileCommand.h"
#include "levelFile.h"
#include "levelPictures.h"
#include "levelReport.h"
#include "sceneStart.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int fine = 0, notPlayable = 1, unusable = 2; // exit statuses
constexpr float defaultFrameTime = 1.0f / 60.0f;       // s, the game's usual frame
const char* const terrainSheet = "../art/terrain/dirt.png";

int usage() {
    std::cerr << "usage: levelmap [--frame-time SECONDS] LEVEL [MAP.png] | levelmap --legend "
                 "LEGEND.png | levelmap --autotile LEVEL"
              << std::endl;
    return unusable;
}

int unusableBecause(const std::string& why) {
    std::cerr << "levelmap: " << why << std::endl;
    return unusable;
}

Picture readSheet() {
    return Picture::load(terrainSheet);
}

int writeLegend(const std::string& path) {
    const Picture sheet = readSheet();
    if (sheet.empty()) {
        return unusableBecause(std::string("cannot read the terrain sheet ") + terrainSheet);
    }
    if (!drawTileLegend(sheet).writePng(path)) {
        return unusableBecause("cannot write " + path);
    }
    return fine;
}

int checkAndDraw(const std::string& levelPath, const std::string& mapPath, float frameTime) {
    const LevelFile level = readLevelFile(levelPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const Picture sheet = mapPath.empty() ? Picture() : readSheet();
    if (!mapPath.empty() && sheet.empty()) {
        return unusableBecause(std::string("cannot read the terrain sheet ") + terrainSheet);
    }
    if (ensureGlContext() == nullptr) {
        return unusableBecause("no display to make the hidden GL context on");
    }
    // The game's own classes say what they load on standard output; the report is all this says.
    std::unique_ptr<World> world;
    captureStdout(
        [&] { world = std::make_unique<World>(levelPath.c_str(), SceneStart::blockSize); });
    if (!mapPath.empty()) {
        if (!drawMapWithStarts(level.grid, *world, sheet).writePng(mapPath)) {
            return unusableBecause("cannot write " + mapPath);
        }
    }
    LevelReport report;
    captureStdout([&] { report = checkLevel(level.grid, *world, frameTime); });
    for (const ReportLine& line : report.lines) {
        std::cout << (line.holds ? "ok    " : "FAIL  ") << line.text << "\n";
    }
    return report.allHold() ? fine : notPlayable;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--legend") {
        return writeLegend(args[1]);
    }
    if (args.size() == 2 && args[0] == "--autotile") {
        return autoTileLevelFile(args[1]);
    }
    float frameTime = defaultFrameTime;
    if (args.size() >= 2 && args[0] == "--frame-time") {
        char* end = nullptr;
        frameTime = std::strtof(args[1].c_str(), &end);
        if (*end != '\0' || !(frameTime > 0.0f && frameTime <= 1.0f)) {
            return usage();
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args.size() > 2 || args[0].rfind("--", 0) == 0) {
        return usage();
    }
    return checkAndDraw(args[0], args.size() == 2 ? args[1] : std::string(), frameTime);
}

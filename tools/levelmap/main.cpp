// levelmap: draws a level as a picture, checks that it can be played, and takes it to and from
// the Tiled map editor.
//
//   levelmap [--frame-time SECONDS] LEVEL [MAP.png]
//   levelmap --legend LEGEND.png
//   levelmap --to-tiled LEVEL MAP.tmx|MAP.tmj|MAP.json [TILESET.tsx] [--markers-from EARLIER]
//   levelmap [--frame-time SECONDS] --from-tiled MAP LEVEL
//   levelmap --autotile LEVEL
//   levelmap --tiled-rules FOLDER [TILESET.tsx]
//   levelmap --stage MAP LEVEL
//   levelmap --stage-from-here MAP LEVEL
//   levelmap --help | -h
//
// Runs from the build's bin/, like the game, and reads the terrain sheet and the tileset
// (../terrainFile/terrain.tsx unless named) where the game finds its files. The report is a few
// plain lines; the tool exits 0 when all of them hold, 1 when one does not; a file it cannot
// read or refuses, or bad arguments, give one line on standard error and 2. Nothing is written
// but the file asked for, and a failing report's picture (see reportCommand.h). Only the report
// and the map need a display.
#include "autoTileCommand.h"
#include "fromTiledCommand.h"
#include "reportCommand.h"
#include "stageCommand.h"
#include "tiledRulesCommand.h"
#include "toTiledCommand.h"
#include "toolStatus.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {
constexpr float defaultFrameTime = 1.0f / 60.0f; // s, the game's usual frame
const char* const defaultTileset = "../terrainFile/terrain.tsx";

// Asked for, the usage is the answer: standard output and status 0. Otherwise it says why the
// arguments were not taken.
int usage(std::ostream& out = std::cerr, int status = ToolStatus::unusable) {
    out << "usage: levelmap [--frame-time SECONDS] LEVEL [MAP.png] | levelmap --legend "
           "LEGEND.png | levelmap --to-tiled LEVEL MAP.tmx|.tmj [TILESET.tsx] [--markers-from "
           "EARLIER] | levelmap "
           "[--frame-time SECONDS] --from-tiled MAP LEVEL | levelmap --autotile LEVEL | levelmap "
           "--tiled-rules FOLDER [TILESET.tsx] | levelmap --stage MAP LEVEL | levelmap "
           "--stage-from-here MAP LEVEL | levelmap --help"
        << std::endl;
    return status;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        return usage(std::cout, ToolStatus::fine);
    }
    if (args.size() == 2 && args[0] == "--legend") {
        return drawLegend(args[1]);
    }
    // --markers-from EARLIER comes last, after the tileset when one is named.
    const bool keepsMarkers = args.size() >= 5 && args[args.size() - 2] == "--markers-from";
    const size_t toTiledArgs = args.size() - (keepsMarkers ? 2 : 0);
    if ((toTiledArgs == 3 || toTiledArgs == 4) && args[0] == "--to-tiled") {
        return levelToTiled(args[1], args[2], toTiledArgs == 4 ? args[3] : defaultTileset,
                            keepsMarkers ? args.back() : "");
    }
    if (args.size() == 2 && args[0] == "--autotile") {
        return autoTileLevelFile(args[1]);
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "--tiled-rules") {
        return writeTiledRules(args[1], args.size() == 3 ? args[2] : defaultTileset);
    }
    if (args.size() == 3 && args[0] == "--stage") {
        return stageLevelOfMap(args[1], args[2]);
    }
    if (args.size() == 3 && args[0] == "--stage-from-here") {
        return stageLevelToPlayFromHere(args[1], args[2]);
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
    if (args.size() == 3 && args[0] == "--from-tiled") {
        return levelFromTiled(args[1], args[2], frameTime);
    }
    if (args.empty() || args.size() > 2 || args[0].rfind("--", 0) == 0) {
        return usage();
    }
    return reportOnLevel(
        args[0], args.size() == 2 ? std::optional<std::string>(args[1]) : std::nullopt, frameTime);
}

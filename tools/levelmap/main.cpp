// levelmap: draws a level as a picture, checks that it can be played, and takes it to and from
// the Tiled map editor.
//
// Its modes, one line each, are in the usage, which levelmap --help prints. The report's search
// runs at each frame time players' displays give the game, or at the one --frame-time names. Any
// argument that starts with "-" and is not one of the tool's options is refused, never read as a
// file: a file of such a name is ./-NAME.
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

#include "report/levelReport.h"
#include "session/apartRun.h"
#include "session/editSession.h"
#include "session/playSession.h"
#include "session/tiledProject.h"
#include "session/toolFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
const char* const defaultTileset = "../terrainFile/terrain.tsx";

// Each mode: the option that picks it (none for the report), its arguments and what it does.
struct Mode {
    const char* option;
    const char* synopsis;
    const char* does;
};
const Mode modes[] = {
    {"", "levelmap [--frame-time SECONDS] [--route ROUTE.json] LEVEL [MAP.png]",
     "reports on a level, draws its map"},
    {"--legend", "levelmap --legend LEGEND.png", "draws the tile legend"},
    {"--to-tiled", "levelmap --to-tiled LEVEL MAP.tmx|.tmj|.json [TILESET.tsx]",
     "writes a Tiled map of a level"},
    {"--markers-from", "levelmap --to-tiled LEVEL MAP [TILESET] --markers-from OLD",
     "the same, with OLD's markers"},
    {"--route-from", "levelmap --to-tiled LEVEL MAP [TILESET] --route-from ROUTE.json",
     "the same, with the route the check found"},
    {"--from-tiled", "levelmap [--frame-time SECONDS] [--route ROUTE.json] --from-tiled MAP LEVEL",
     "writes a map's level, reports on it"},
    {"--autotile", "levelmap --autotile LEVEL", "picks each block's tile anew"},
    {"--tiled-rules", "levelmap --tiled-rules FOLDER [TILESET.tsx]",
     "writes AutoMapping rules for Tiled"},
    {"--stage", "levelmap --stage MAP LEVEL", "writes a map's level, auto-tiled"},
    {"--stage-from-here", "levelmap --stage-from-here MAP LEVEL",
     "the same, started at its marker"},
    {"--play", "levelmap --play MAP TREE", "plays a map's level apart, from TREE"},
    {"--stage-into", "levelmap --stage-into MAP TREE", "stages a map's level into TREE to check"},
    {"--stop", "levelmap --stop TREE", "ends the game a play of TREE started"},
    {"--tiled-project", "levelmap --tiled-project FOLDER MAP CHECKER [--new-view]",
     "writes the Tiled project and session"},
    {"--session", "levelmap --session FOLDER COMMAND...", "runs one editing session of FOLDER"},
    {"--apart", "levelmap --apart LOG COMMAND...", "runs a command apart, its words into LOG"},
    {"--write", "levelmap --write FILE", "puts standard input at FILE"},
    {"--help", "levelmap --help | -h", "prints this"},
};
// The options that pick no mode of their own.
const char* const frameTimeOption = "--frame-time";
const char* const routeOption = "--route";
const char* const shortHelp = "-h";
const char* const newViewOption = "--new-view";
// The tool's own name in its usage; a script that runs it names it as its user typed it.
std::string commandName = "levelmap";

bool isOption(const std::string& arg) {
    if (arg == frameTimeOption || arg == routeOption || arg == shortHelp || arg == newViewOption) {
        return true;
    }
    return std::any_of(std::begin(modes), std::end(modes), [&](const Mode& mode) {
        return *mode.option != '\0' && arg == mode.option;
    });
}

// The whole usage, one line a mode, on standard output: asked for, it is the answer.
int printUsage() {
    size_t widest = 0;
    for (const Mode& mode : modes) {
        widest = std::max(widest, std::strlen(mode.synopsis));
    }
    const char* lead = "usage: ";
    for (const Mode& mode : modes) {
        std::cout << lead << commandName << std::left
                  << std::setw(static_cast<int>(widest - std::strlen("levelmap")))
                  << mode.synopsis + std::strlen("levelmap") << "  " << mode.does << "\n";
        lead = "       ";
    }
    std::cout << std::flush;
    return ToolStatus::fine;
}

// A command an editor runs and may quit the moment after ends as soon as it has said its part:
// what it started goes on apart, and the process has nothing left to tear down.
[[noreturn]] int endAtOnce(int status) {
    std::cout << std::flush;
    std::cerr << std::flush;
    ::_exit(status);
}

// Arguments that make no command: the usage of the mode they were meant for, in one line.
int usage(const std::string& option = "") {
    const Mode* meant = std::find_if(std::begin(modes), std::end(modes),
                                     [&](const Mode& mode) { return option == mode.option; });
    if (meant == std::end(modes)) {
        meant = std::begin(modes);
    }
    std::cerr << "usage: " << commandName << meant->synopsis + std::strlen("levelmap") << "; "
              << commandName << " --help lists every mode" << std::endl;
    return ToolStatus::unusable;
}

// The first argument that looks like an option and is none of the tool's, never to be read as
// a file; the seconds after --frame-time and the file after --route may be anything.
std::optional<std::string> unknownOption(const std::vector<std::string>& args) {
    for (size_t at = 0; at < args.size(); ++at) {
        if (args[at] == frameTimeOption || args[at] == routeOption) {
            ++at;
        } else if (!args[at].empty() && args[at][0] == '-' && !isOption(args[at])) {
            return args[at];
        }
    }
    return std::nullopt;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Run by its own path it is levelmap; run by a script under another name, that name.
    std::error_code error;
    if (argc > 0 && *argv[0] != '\0' &&
        std::filesystem::canonical(argv[0], error) !=
            std::filesystem::read_symlink("/proc/self/exe", error)) {
        commandName = argv[0];
    }
    // A command run apart or in a session takes its own options, which are none of the tool's.
    if (args.size() >= 3 && (args[0] == "--session" || args[0] == "--apart")) {
        const std::vector<std::string> command(args.begin() + 2, args.end());
        return args[0] == "--session" ? holdEditSession(args[1], command)
                                      : endAtOnce(runApart(args[1], command));
    }
    const std::optional<std::string> unknown = unknownOption(args);
    if (unknown) {
        std::cerr << commandName << ": unknown option " << printable(excerpt(*unknown)) << "; "
                  << commandName << " --help lists every mode" << std::endl;
        return ToolStatus::unusable;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == shortHelp)) {
        return printUsage();
    }
    if (args.size() == 2 && args[0] == "--legend") {
        return drawLegend(args[1]);
    }
    // --markers-from OLD and --route-from ROUTE come last, in either order, after the tileset
    // when one is named.
    std::string markersFrom, routeFrom;
    size_t toTiledArgs = args.size();
    while (toTiledArgs >= 5) {
        const std::string& option = args[toTiledArgs - 2];
        std::string& named = option == "--markers-from" ? markersFrom : routeFrom;
        if ((option != "--markers-from" && option != "--route-from") || !named.empty()) {
            break;
        }
        named = args[toTiledArgs - 1];
        toTiledArgs -= 2;
    }
    if ((toTiledArgs == 3 || toTiledArgs == 4) && args[0] == "--to-tiled") {
        return levelToTiled(args[1], args[2], toTiledArgs == 4 ? args[3] : defaultTileset,
                            markersFrom, routeFrom);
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
    if (args.size() == 3 && args[0] == "--play") {
        return endAtOnce(playMap(args[1], args[2]));
    }
    if (args.size() == 3 && args[0] == "--stage-into") {
        return stageIntoTree(args[1], args[2]);
    }
    if (args.size() == 2 && args[0] == "--stop") {
        return stopGame(args[1]);
    }
    const bool newView = args.size() == 5 && args[4] == "--new-view";
    if ((args.size() == 4 || newView) && args[0] == "--tiled-project") {
        return writeTiledProject(args[1], args[2], args[3], newView);
    }
    if (args.size() == 2 && args[0] == "--write") {
        return writeStandardInput(args[1]);
    }
    if (args.size() == 3 && args[0] == "--stage-from-here") {
        return stageLevelToPlayFromHere(args[1], args[2]);
    }
    std::vector<float> frameTimes = playersFrameTimes;
    if (!args.empty() && args[0] == frameTimeOption) {
        char* end = nullptr;
        const float frameTime = args.size() < 2 ? 0.0f : std::strtof(args[1].c_str(), &end);
        if (args.size() < 2 || *end != '\0' || !(frameTime > 0.0f && frameTime <= 1.0f)) {
            return usage();
        }
        frameTimes = {frameTime};
        args.erase(args.begin(), args.begin() + 2);
    }
    std::optional<std::string> routePath;
    if (!args.empty() && args[0] == routeOption) {
        if (args.size() < 2) {
            return usage();
        }
        routePath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 3 && args[0] == "--from-tiled") {
        return levelFromTiled(args[1], args[2], frameTimes, routePath);
    }
    if (args.empty() || args.size() > 2 || isOption(args[0])) {
        return usage(args.empty() ? "" : args[0]);
    }
    return reportOnLevel(args[0],
                         args.size() == 2 ? std::optional<std::string>(args[1]) : std::nullopt,
                         frameTimes, routePath);
}

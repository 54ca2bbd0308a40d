// scripts/edit-level while Tiled is open, on a copy of the level: the project's "Play this map"
// command, run as the project file states it, starts the real game on the map as painted
// without touching the level or the map, and the real Tiled opens the working map where a
// designer can see the blocks around the player's start.
#include "actorMotion.h"
#include "camera.h"
#include "sceneStart.h"
#include "world.h"

#include "support/commandRun.h"
#include "support/gameProcess.h"
#include "support/pictures.h"
#include "support/testFiles.h"
#include "support/virtualDisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr double startUpTimeout = 60.0; // s, software GL and Tiled on a loaded machine
constexpr unsigned plainDirt = 11;      // Tiled's global id of code 10
constexpr unsigned flippedHorizontally = 0x80000000u;
constexpr int screenWidth = 1920, screenHeight = 1080;
constexpr int tilePixels = 16; // a map tile, as the terrain sheet's tileset has it
constexpr int edgeMargin = 40; // px kept clear of an edit's edges on screen

// A rectangle of cells, 0-based as Tiled counts them.
struct Cells {
    int firstRow, lastRow, firstColumn, lastColumn;
};
// A block of plain dirt floating in the sky left of the player's start, all of it on the first
// screen: rows 31 to 40, columns 9 to 20 of the level.
constexpr Cells skyEdit{30, 39, 8, 19};

// Stands in for Tiled while the test plays the designer: it says it is open and stays open
// until told to close.
const char* const openTiled = R"(#!/usr/bin/env bash
[ "$1" != --help ] || exit 0
printf '%s\n' "$@" > "$(dirname "$0")/tiled-opened"
for _ in $(seq 600); do
    [ -e "$(dirname "$0")/tiled-closed" ] && exit 0
    sleep 0.5
done
)";

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void writeExecutable(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

// The working map with the cells set to one global id, as a designer paints them.
std::string painted(const std::string& map, const Cells& cells, unsigned globalId) {
    const std::string open = "<data encoding=\"csv\">";
    const size_t start = map.find(open) + open.size();
    const size_t end = map.find("</data>", start);
    std::istringstream rows(map.substr(start, end - start));
    std::string csv = "\n";
    int row = 0;
    for (std::string line; rows >> line; ++row) {
        std::istringstream cellsOfRow(line);
        int column = 0;
        for (std::string cell; std::getline(cellsOfRow, cell, ','); ++column) {
            const bool inside = row >= cells.firstRow && row <= cells.lastRow &&
                                column >= cells.firstColumn && column <= cells.lastColumn;
            csv += (column == 0 ? "" : ",") + (inside ? std::to_string(globalId) : cell);
        }
        csv += line.back() == ',' ? ",\n" : "\n";
    }
    return map.substr(0, start) + csv + map.substr(end);
}

// What the game draws over the backdrop: terrain, where sky and clouds are not, nor the black
// of a window before its first frame.
double terrainShare(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    long terrain = 0, all = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const Rgb colour = shot.at(x, y);
            const bool black = colour.r + colour.g + colour.b == 0;
            terrain += isSky(colour) || isCloud(colour) || black ? 0 : 1;
            ++all;
        }
    }
    return all == 0 ? 0.0 : double(terrain) / double(all);
}

// The first frame is up once the sky shows across much of the upper half.
bool showsTheGame(const Screenshot& shot) {
    return 1.0 - drawnShare(shot, 0, 0, shot.width, shot.height / 2) > 0.2;
}

// Where the game's first view puts a point of the world: the camera follows the player, who
// lands at the start a few px lower.
glm::vec2 onFirstScreen(glm::vec2 world) {
    const glm::vec2 offset = cameraOffset(SceneStart::playerStart, SceneStart::playerSize,
                                          float(screenWidth), float(screenHeight));
    const glm::vec4 eye = mainView(offset) * glm::vec4(world, 0.0f, 1.0f);
    return {eye.x, eye.y};
}

class EditLevelInTiled : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        if (runCommand("command -v tiled").status != 0) {
            GTEST_SKIP() << "Tiled is not installed (Debian package tiled)";
        }
        for (const char* folder : {"scripts", "terrainFile", "docs", "art/terrain"}) {
            fs::create_directories(root.path() / folder);
        }
        for (const char* file : {"scripts/edit-level", "scripts/play-map", "scripts/xvfb-session",
                                 "terrainFile/terrain.txt", "terrainFile/terrain.tsx",
                                 "docs/level-map.png", "art/terrain/dirt.png"}) {
            fs::copy_file(fs::path(SOURCE_DIR) / file, root.path() / file);
        }
        shippedLevel = contentsOf(level());
    }

    // Starts the editing loop as a designer does, with the tests' own tool; tiled empty runs the
    // real Tiled, with its settings in a folder of the test's own and no looking for news online.
    std::unique_ptr<GameProcess> startEditLevel(const std::string& tiled) {
        const fs::path home = root.path() / "tiled-home";
        fs::create_directories(home / "mapeditor.org");
        std::ofstream(home / "mapeditor.org/tiled.conf")
            << "[Install]\nDisplayNews=false\nCheckForUpdates=false\n";
        fs::permissions(home, fs::perms::owner_all);
        writeExecutable(root.path() / "start-edit-level",
                        "#!/bin/sh\nexec env HOME=" + quoted(home) + " XDG_CONFIG_HOME=" +
                            quoted(home) + " XDG_RUNTIME_DIR=" + quoted(home) +
                            " LEVELMAP=" + shellQuoted(std::string(BUILD_DIR) + "/bin/levelmap") +
                            " BUILD_DIR=" + quoted(root.path() / "build") +
                            (tiled.empty() ? "" : " TILED=" + shellQuoted(tiled)) + " " +
                            quoted(root.path() / "scripts/edit-level") + "\n");
        return std::make_unique<GameProcess>(root.path().string(), true,
                                             (root.path() / "start-edit-level").string());
    }

    // The project's command of that name, as Tiled would run it on the working map: its
    // executable and arguments, with Tiled's %mapfile the map's path in quotes, from its working
    // directory.
    std::string commandLine(const std::string& name) const {
        std::ifstream in(root.path() / "build/level-edit/terrain.tiled-project");
        const nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
        for (const nlohmann::json& command : project.value("commands", nlohmann::json::array())) {
            if (command.value("name", "") != name) {
                continue;
            }
            EXPECT_TRUE(command.value("saveBeforeExecute", false)) << name;
            EXPECT_TRUE(command.value("enabled", false)) << name;
            std::string arguments = command.value("arguments", "");
            const std::string mapFile = "%mapfile";
            for (size_t at; (at = arguments.find(mapFile)) != std::string::npos;) {
                arguments.replace(at, mapFile.size(), quoted(workingMap()));
            }
            return "cd " + shellQuoted(command.value("workingDirectory", "")) + " && exec " +
                   shellQuoted(command.value("command", "")) + " " + arguments;
        }
        ADD_FAILURE() << "the project has no command \"" << name << "\"";
        return "false";
    }

    bool waitFor(const fs::path& path) const {
        for (int i = 0; i < 2 * int(startUpTimeout) && !fs::exists(path); ++i) {
            pause(0.5);
        }
        return fs::exists(path);
    }

    fs::path level() const { return root.path() / "terrainFile/terrain.txt"; }
    fs::path workingMap() const { return root.path() / "build/level-edit/terrain.tmx"; }

    VirtualDisplay display;
    TempDirectory root{"editLevelInTiled"};
    std::string shippedLevel;
};
} // namespace

TEST_F(EditLevelInTiled, PlayThisMapStartsTheGameOnThePaintedMapAndTouchesNeitherLevelNorMap) {
    writeExecutable(root.path() / "tiled", openTiled);
    std::unique_ptr<GameProcess> editLevel = startEditLevel((root.path() / "tiled").string());
    ASSERT_TRUE(waitFor(root.path() / "tiled-opened"))
        << editLevel->output() << editLevel->errors();
    const std::string exported = contentsOf(workingMap());

    std::istringstream shipped(shippedLevel);
    const TileGrid grid = parseTileCodes(shipped);
    for (int row = skyEdit.firstRow; row <= skyEdit.lastRow; ++row) {
        for (int column = skyEdit.firstColumn; column <= skyEdit.lastColumn; ++column) {
            ASSERT_EQ(grid[row][column], 0u) << "the edit is to be in open sky";
        }
    }
    const std::string edited = painted(exported, skyEdit, plainDirt);
    std::ofstream(workingMap()) << edited;

    const std::string play = commandLine("Play this map");
    writeExecutable(root.path() / "play", "#!/bin/sh\n" + play + "\n");
    const auto pressed = std::chrono::steady_clock::now();
    {
        GameProcess game(root.path().string(), true, (root.path() / "play").string());
        const XWindow window = display.waitForWindow("Game", startUpTimeout);
        ASSERT_NE(window, 0u) << game.output() << game.errors();

        const float blockWidth = SceneStart::blockSize.x * float(World::columnSpacing);
        const glm::vec2 topLeft = onFirstScreen(
            {skyEdit.firstColumn * blockWidth, skyEdit.firstRow * SceneStart::blockSize.y});
        const glm::vec2 bottomRight =
            onFirstScreen({(skyEdit.lastColumn + 1) * blockWidth,
                           (skyEdit.lastRow + 1) * SceneStart::blockSize.y});
        const int x0 = int(topLeft.x) + edgeMargin, y0 = int(topLeft.y) + edgeMargin;
        const int x1 = int(bottomRight.x) - edgeMargin, y1 = int(bottomRight.y) - edgeMargin;
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= screenWidth && y1 <= screenHeight && x0 < x1);
        const Screenshot shot = display.grabUntil(
            [&](const Screenshot& now) {
                return showsTheGame(now) && terrainShare(now, x0, y0, x1, y1) > 0.9;
            },
            startUpTimeout);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        RecordProperty("secondsFromPlayToTheEditOnScreen", std::to_string(seconds));
        if (!showsTheGame(shot) || terrainShare(shot, x0, y0, x1, y1) <= 0.9) {
            shot.savePng((fs::path(BUILD_DIR) / "play-this-map.png").string());
        }
        ASSERT_TRUE(showsTheGame(shot)) << "no frame of the game; see build/play-this-map.png";
        EXPECT_GT(terrainShare(shot, x0, y0, x1, y1), 0.9)
            << "the painted block is not on screen; see build/play-this-map.png";

        display.requestClose(window);
        ASSERT_TRUE(game.waitForExit(startUpTimeout)) << "the game ignored the close request";
        EXPECT_EQ(game.exitStatus(), 0) << game.output() << game.errors();
    }
    EXPECT_EQ(contentsOf(level()), shippedLevel) << "playing changed terrain.txt";
    EXPECT_EQ(contentsOf(workingMap()), edited) << "playing changed the working map";

    // A map the level tool refuses: its one line, the status 2, and no game.
    const std::string refused = painted(exported, {30, 30, 8, 8}, flippedHorizontally | plainDirt);
    std::ofstream(workingMap()) << refused;
    const CommandRun run = runCommand(play);
    EXPECT_EQ(run.status, 2);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.front().find("line 31, column 9 of the level): a flipped or rotated tile"),
              std::string::npos)
        << run.lines.front();
    EXPECT_EQ(contentsOf(level()), shippedLevel);
    EXPECT_EQ(contentsOf(workingMap()), refused);

    // Closed with the map as it was exported: nothing to bring home, and nothing is checked.
    std::ofstream(workingMap()) << exported;
    std::ofstream(root.path() / "tiled-closed");
    ASSERT_TRUE(editLevel->waitForExit(startUpTimeout)) << editLevel->output();
    EXPECT_EQ(editLevel->exitStatus(), 0) << editLevel->output() << editLevel->errors();
    EXPECT_NE(editLevel->output().find("terrain.txt is unchanged"), std::string::npos)
        << editLevel->output();
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

TEST_F(EditLevelInTiled, TheRealTiledOpensTheMapInTheProjectAtTheBlocksAroundThePlayersStart) {
    std::unique_ptr<GameProcess> editLevel = startEditLevel("");
    // The project's name in the title says that Tiled opened the map within the project.
    const XWindow tiled = display.waitForWindow("terrain.tmx (terrain)", startUpTimeout);
    ASSERT_NE(tiled, 0u) << editLevel->output() << editLevel->errors();
    pause(2.0);
    display.requestClose(tiled);
    ASSERT_TRUE(editLevel->waitForExit(startUpTimeout)) << editLevel->output();
    EXPECT_EQ(editLevel->exitStatus(), 0) << editLevel->output() << editLevel->errors();

    // Tiled writes the session back when it closes: what it kept is what it showed.
    std::ifstream in(root.path() / "build/level-edit/terrain.tiled-session");
    const nlohmann::json session = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(session.is_discarded()) << "no session file beside the project";
    EXPECT_EQ(session.value("project", ""), "terrain.tiled-project");
    EXPECT_EQ(session.value("activeFile", ""), "terrain.tmx");
    ASSERT_TRUE(session["fileStates"].contains("terrain.tmx"));
    const nlohmann::json view = session["fileStates"]["terrain.tmx"];
    const double scale = view.value("scale", 0.0);
    EXPECT_GE(scale * tilePixels, double(tilePixels)) << "a block is smaller than its own size";
    EXPECT_LE(scale * tilePixels, 4.0 * tilePixels) << "too close to see around the start";

    // The centre falls within the player's collision box, in map px.
    const double tileX = tilePixels / (SceneStart::blockSize.x * World::columnSpacing);
    const double tileY = tilePixels / double(SceneStart::blockSize.y);
    const c2AABB body = insetBody(SceneStart::playerStart, SceneStart::playerSize);
    const double x = view["viewCenter"].value("x", 0.0), y = view["viewCenter"].value("y", 0.0);
    EXPECT_TRUE(x >= body.min.x * tileX && x <= body.max.x * tileX) << x;
    EXPECT_TRUE(y >= body.min.y * tileY && y <= body.max.y * tileY) << y;
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

// scripts/edit-level while Tiled is open, on a copy of the level: the project's "Play this map"
// command, run as the project file states it, starts the real game on the map as painted
// without touching the level or the map, and the real Tiled opens the working map where a
// designer can see the blocks around the player's start. The project's commands return at once,
// so that Tiled quit the moment after ends cleanly. Every wait is for an event: a window, a file
// written, a process ended.
#include "actorMotion.h"
#include "camera.h"
#include "sceneStart.h"
#include "world.h"

#include "support/commandRun.h"
#include "support/fileEvents.h"
#include "support/gameProcess.h"
#include "support/pictures.h"
#include "support/testFiles.h"
#include "support/tiledSession.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// s: a check that fails spends its whole search at every frame rate, and under the sanitisers on a
// loaded machine that takes minutes.
constexpr double checkTimeout = 240.0;
constexpr unsigned plainDirt = 11; // Tiled's global id of code 10
constexpr unsigned flippedHorizontally = 0x80000000u;
constexpr int screenWidth = 1920, screenHeight = 1080;
constexpr int tilePixels = 16; // a map tile, as the terrain sheet's tileset has it
constexpr int edgeMargin = 40; // px kept clear of an edit's edges on screen
// s the count of issues must hold unchanged: Qt paints a new count, then lays the bar out again
// for its width, so the first picture of a count can sit a pixel off the one it settles as.
constexpr double countSettles = 0.5;
// ms between keys: xdotool's own pace, and the quickest quit after a command that crashed Tiled
// 1.8 every time while the commands ran for longer (19 of 19 quits 30 to 60 ms after).
constexpr int typingPace = 12, quickestQuit = 30;
// The extension's actions, counted from the end of Tiled's Map menu.
constexpr int playThisMap = 2, checkThisMap = 1;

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

// The map with a marker object on its "play from here" layer, which is added after the other
// layers when the export did not make it: a point where the player's feet are to stand.
std::string withMarker(const std::string& map, double x, double y) {
    const std::string marker = "  <object id=\"90\" name=\"here\" x=\"" + std::to_string(x) +
                               "\" y=\"" + std::to_string(y) + "\"><point/></object>\n";
    const std::string layer = "name=\"play from here\"";
    const size_t at = map.find(layer);
    if (at != std::string::npos) {
        const size_t end = map.find('>', at);
        if (map[end - 1] == '/') {
            return map.substr(0, end - 1) + ">\n" + marker + "</objectgroup>" + map.substr(end + 1);
        }
        return map.substr(0, end + 1) + "\n" + marker + map.substr(end + 1);
    }
    const size_t close = map.rfind("</map>");
    return map.substr(0, close) + "<objectgroup id=\"90\" " + layer + ">\n" + marker +
           "</objectgroup>\n" + map.substr(close);
}

// What still goes on apart for a map: the level tool's plays of it (--play and the map) and the
// checks of it (--check and the map: the check itself and the tool that logs it).
std::vector<pid_t> goingOnApartFor(const fs::path& map) {
    return processesRunning([&](const std::string& words) {
        return words.find("--play " + map.string() + " ") != std::string::npos ||
               words.find("--check " + map.string() + " ") != std::string::npos;
    });
}

// The cells' rectangle on the game's first screen, a margin inside its edges.
struct ScreenBox {
    int x0, y0, x1, y1;
};
ScreenBox screenBoxOf(const Cells& cells) {
    const float blockWidth = SceneStart::blockSize.x * float(World::columnSpacing);
    const glm::vec2 topLeft =
        onFirstScreen({cells.firstColumn * blockWidth, cells.firstRow * SceneStart::blockSize.y});
    const glm::vec2 bottomRight = onFirstScreen(
        {(cells.lastColumn + 1) * blockWidth, (cells.lastRow + 1) * SceneStart::blockSize.y});
    return {int(topLeft.x) + edgeMargin, int(topLeft.y) + edgeMargin,
            int(bottomRight.x) - edgeMargin, int(bottomRight.y) - edgeMargin};
}

bool allSky(const TileGrid& grid, const Cells& cells) {
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            if (grid[row][column] != 0) {
                return false;
            }
        }
    }
    return true;
}

// What the designer does in the real Tiled once the map is open, from Tiled's own extensions
// folder: press F6 (the project extension's "Check this map"); wall the level off right of the
// start with stone, press F6, undo the wall and press F6 again; post one error of its own, an
// error and two warnings, or one warning (the pictures of those counts); or nothing. Then it
// leaves a mark.
enum class Designer {
    pressesF6,
    checksAWallThenItsUndoing,
    postsOneError,
    postsBoth,
    warns,
    looks
};

std::string designerExtension(Designer designer, const fs::path& mark) {
    const char* const does[] = {
        "    tiled.trigger(\"CheckThisMap\");\n",
        "    var layer = map.layers.filter(function (l) { return l.isTileLayer; })[0];\n"
        "    var wall = layer.edit();\n"
        "    for (var y = 0; y < map.height; ++y)\n"
        "        for (var x = 100; x <= 102; ++x) wall.setTile(x, y, map.tilesets[0].tile(30));\n"
        "    wall.apply();\n"
        "    tiled.trigger(\"CheckThisMap\");\n"
        // The check's route is one step of its own above the wall.
        "    tiled.trigger(\"Undo\");\n"
        "    tiled.trigger(\"Undo\");\n"
        "    tiled.trigger(\"CheckThisMap\");\n",
        "    tiled.error(\"one issue\", null);\n",
        // A FAIL of the check before, the warning that it is out of date, and the passing check's
        // tightest place.
        "    tiled.error(\"one issue\", null);\n    tiled.warn(\"one warning\", null);\n"
        "    tiled.warn(\"another warning\", null);\n",
        "    tiled.warn(\"the designer looked\", null);\n", ""};
    return std::string("tiled.assetOpened.connect(function (map) {\n"
                       "    if (!map.isTileMap) return;\n") +
           does[int(designer)] + "    var done = new TextFile(\"" + mark.string() +
           "\", TextFile.WriteOnly);\n"
           "    done.write(\"done\");\n"
           "    done.commit();\n"
           "});\n";
}

// The left of Tiled's status bar, where it counts the errors and warnings of its Issues view.
Screenshot issueCount(const Screenshot& shot, int windowHeight) {
    constexpr int barHeight = 26, barWidth = 160;
    Screenshot bar;
    bar.width = barWidth;
    bar.height = barHeight;
    for (int y = windowHeight - barHeight; y < windowHeight; ++y) {
        for (int x = 0; x < barWidth; ++x) {
            const Rgb colour = shot.at(x, y);
            bar.rgb.insert(bar.rgb.end(), {static_cast<unsigned char>(colour.r),
                                           static_cast<unsigned char>(colour.g),
                                           static_cast<unsigned char>(colour.b)});
        }
    }
    return bar;
}

// The count's icons are grey at none: red shows an error, yellow a warning.
bool shows(const Screenshot& bar, const std::function<bool(const Rgb&)>& is) {
    for (int y = 0; y < bar.height; ++y) {
        for (int x = 0; x < bar.width; ++x) {
            if (is(bar.at(x, y))) {
                return true;
            }
        }
    }
    return false;
}
bool showsRed(const Screenshot& bar) {
    return shows(bar, [](const Rgb& c) { return c.r > 180 && c.g < 90 && c.b < 90; });
}
bool showsYellow(const Screenshot& bar) {
    return shows(bar, [](const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 90; });
}

class EditLevelInTiled : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        if (runCommand("command -v tiled").status != 0) {
            GTEST_SKIP() << "Tiled is not installed (Debian package tiled)";
        }
        copyEditingTree(root.path());
        shippedLevel = contentsOf(level());
    }

    // Starts the editing loop as a designer does, with the tests' own tool; tiled empty runs the
    // real Tiled, with its settings in a folder of the test's own and no looking for news online.
    // settings are more lines of Tiled's settings file.
    std::unique_ptr<GameProcess> startEditLevel(const std::string& tiled,
                                                const std::string& settings = "") {
        fs::create_directories(home() / "mapeditor.org");
        std::ofstream(home() / "mapeditor.org/tiled.conf")
            << "[Install]\nDisplayNews=false\nCheckForUpdates=false\n"
            << settings;
        fs::permissions(home(), fs::perms::owner_all);
        writeExecutable(
            root.path() / "start-edit-level",
            "#!/bin/sh\nexec env HOME=" + quoted(home()) + " XDG_CONFIG_HOME=" + quoted(home()) +
                " XDG_DATA_HOME=" + quoted(home()) + " XDG_RUNTIME_DIR=" + quoted(home()) +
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
            // Only the designer's own Save writes the map; F5 and F6 are the extension's, and only
            // it runs the command, waiting for it: Tiled crashes when it quits while a command it
            // started still runs.
            EXPECT_FALSE(command.value("saveBeforeExecute", true)) << name;
            EXPECT_EQ(command.value("shortcut", "F5"), "") << name;
            EXPECT_FALSE(command.value("enabled", true)) << name;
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

    // scripts/edit-level with the stand-in for Tiled, once the map is open in it.
    std::unique_ptr<GameProcess> openInStandInTiled() {
        writeExecutable(root.path() / "tiled", openTiled);
        std::unique_ptr<GameProcess> editLevel = startEditLevel((root.path() / "tiled").string());
        EXPECT_TRUE(waitFor(root.path() / "tiled-opened"))
            << editLevel->output() << editLevel->errors();
        return editLevel;
    }

    bool waitFor(const fs::path& path) const {
        return waitForContents(
            path, [&](const std::string&) { return fs::exists(path); }, checkTimeout);
    }

    // scripts/edit-level on the real Tiled (tiled empty) or the program given, with the
    // designer's extension in Tiled's own folder; tiled becomes Tiled's window once the extension
    // has done its part and the window is on the screen with the focus, so that what the test
    // sends next comes after all of that. settings are more lines of Tiled's settings.
    std::unique_ptr<GameProcess> openInRealTiled(Designer designer, const std::string& program,
                                                 const std::string& settings, XWindow& tiled) {
        const fs::path mark = root.path() / "designer-done";
        fs::remove(mark);
        fs::create_directories(home() / "tiled/extensions");
        std::ofstream(home() / "tiled/extensions/designer.js") << designerExtension(designer, mark);
        std::unique_ptr<GameProcess> editLevel = startEditLevel(program, settings);
        // The designer's edits may already mark the map's title as unsaved.
        XWindow edited = 0;
        tiled = display.waitForWindow("terrain.tmx (terrain)", WaitLimit::window, [&] {
            return (edited = display.waitForWindow("*terrain.tmx (terrain)", 0)) != 0 ||
                   !editLevel->running();
        });
        tiled = tiled != 0 ? tiled : edited;
        EXPECT_NE(tiled, 0u) << editLevel->output() << editLevel->errors();
        EXPECT_TRUE(waitFor(mark)) << "the designer's extension did not run";
        EXPECT_TRUE(tiled != 0 && display.focusOnceViewable(tiled, WaitLimit::window));
        return editLevel;
    }

    // Opens the working map in the real Tiled with the designer's extension and, once it has done
    // its part and the left of Tiled's status bar, where it counts its issues, shows what
    // counted() waits for and has settled there, returns that picture of the count; then closes
    // Tiled.
    Screenshot issueCountAfter(Designer designer, const std::string& settings,
                               const std::function<bool(const Screenshot&)>& counted) {
        XWindow tiled = 0;
        std::unique_ptr<GameProcess> editLevel = openInRealTiled(designer, "", settings, tiled);
        Screenshot bar, settling;
        auto since = std::chrono::steady_clock::now();
        int width = 0, height = 0;
        if (tiled != 0 && display.windowSize(tiled, width, height)) {
            EXPECT_TRUE(::waitFor(
                "Tiled's count of issues to show what the designer left, and settle there",
                WaitLimit::input, [&] {
                    bar = issueCount(display.grab(), height);
                    const auto now = std::chrono::steady_clock::now();
                    if (!counted(bar) || bar.rgb != settling.rgb) {
                        settling = bar;
                        since = now;
                        return false;
                    }
                    return std::chrono::duration<double>(now - since).count() >= countSettles;
                }));
        }
        closeDiscarding(tiled, *editLevel);
        EXPECT_TRUE(editLevel->waitForExit(checkTimeout)) << editLevel->output();
        return bar;
    }

    // Closes Tiled with the close button. A check that drew its route changed the map, so Tiled
    // asks about the changes, and the designer answers Discard: what was saved is what counts.
    void closeDiscarding(XWindow tiled, GameProcess& editLevel) {
        display.requestClose(tiled);
        discardIfAsked(editLevel);
    }
    void discardIfAsked(GameProcess& editLevel) {
        const XWindow asked = display.waitForWindow("Unsaved Changes", checkTimeout,
                                                    [&] { return !editLevel.running(); });
        if (asked != 0) {
            EXPECT_TRUE(discardUnsavedChanges(display, asked));
        }
    }

    // A second play of played replaced the first game: that one ended, one game plays, and
    // Tiled shows no error for the one replaced.
    void expectTheNewerPlayAlone(int first, const fs::path& played) {
        EXPECT_TRUE(waitForProcessEnd(first, WaitLimit::command)) << "the first game plays on";
        for (int play : goingOnApartFor(played)) {
            EXPECT_TRUE(waitForProcessEnd(play, WaitLimit::command)) << "a play never ended";
        }
        EXPECT_NE(gameOnceItPlays(first), 0) << "no new game";
        EXPECT_EQ(processesIn(playTree() / "bin").size(), 1u) << "not one game";
        EXPECT_EQ(display.waitForWindow("Error Executing Play this map", 0.0), 0u)
            << "Tiled shows an error for a game a newer one replaced";
    }

    // The designer has trusted the project's extensions once, as Tiled asks them to.
    std::string trustedProject() const {
        return "[Scripting]\nEnabledProjects=" +
               (root.path() / "build/level-edit/terrain.tiled-project").string() + "\n";
    }

    fs::path playTree() const { return root.path() / "build/level-play"; }

    // The real Tiled, its own exit status, which scripts/edit-level only reports, kept beside it.
    fs::path tiledStatus() const { return root.path() / "tiled-status"; }
    std::string tiledKeepingItsStatus() const {
        writeExecutable(root.path() / "tiled",
                        "#!/bin/sh\ntiled \"$@\"\nstatus=$?\n[ \"$1\" = --help ] "
                        "|| echo $status >" +
                            quoted(tiledStatus()) + "\nexit $status\n");
        return (root.path() / "tiled").string();
    }

    // Keys typed into Tiled at xdotool's pace, with the focus in its window first.
    void type(XWindow tiled, const std::string& keys, int keyDelayMs = typingPace) {
        const CommandRun typed =
            runCommand("xdotool windowfocus --sync " + std::to_string(tiled) + " key --delay " +
                       std::to_string(keyDelayMs) + " " + keys);
        EXPECT_EQ(typed.status, 0) << printed(typed);
    }

    // The Map menu's action that many items from its end, then the keys after: the extension
    // puts its two last.
    void chooseFromMapMenu(XWindow tiled, int fromTheEnd, const std::string& after = "",
                           int keyDelayMs = typingPace) {
        std::string keys = "alt+m";
        for (int up = 0; up < fromTheEnd; ++up) {
            keys += " Up";
        }
        type(tiled, keys + " Return " + after, keyDelayMs);
    }

    // File > Commands holds no command of the project's: its first entry is Tiled's own Edit
    // Commands. File's menu ends in Commands, Close, Close All and Quit; Tiled 1.9 on has Close
    // Project before Quit.
    void expectNoCommandInTheCommandsMenu(XWindow tiled) {
        const CommandRun version =
            runCommand("QT_QPA_PLATFORM=offscreen tiled --version 2>/dev/null");
        int major = 0, minor = 0;
        if (!version.lines.empty()) {
            std::sscanf(version.lines.back().c_str(), "Tiled %d.%d", &major, &minor);
        }
        const int commandsFromTheEnd = major == 1 && minor < 9 ? 4 : 5;
        std::string keys = "alt+f";
        for (int up = 0; up < commandsFromTheEnd; ++up) {
            keys += " Up";
        }
        type(tiled, keys + " Right Return");
        const XWindow editor = display.waitForWindow("Edit Commands", WaitLimit::input);
        ASSERT_NE(editor, 0u) << "File > Commands ran a command of the project's";
        ASSERT_TRUE(display.focusOnceViewable(editor, WaitLimit::input));
        display.pressKey("Escape");
        display.releaseKey("Escape");
        EXPECT_TRUE(::waitFor("Tiled's Edit Commands to close", WaitLimit::input,
                              [&] { return !display.viewable(editor); }));
    }

    // The game the play tree's lock comes to name once it runs, other than the one given: a play
    // returns before its game starts.
    int gameOnceItPlays(int other = 0) const {
        int game = 0;
        waitForContents(
            playTree() / "play.lock",
            [&](const std::string& lock) {
                game = std::atoi(lock.c_str());
                return game != 0 && game != other && processRuns(game);
            },
            WaitLimit::command);
        return game != other && processRuns(game) ? game : 0;
    }

    // The game a play from Tiled started (0 if none), once its first frame shows; how long that
    // took from the play goes to the test's record as property.
    int gameAfterItsFirstFrame(const std::function<void()>& play, const std::string& what,
                               const std::string& property) {
        const auto started = std::chrono::steady_clock::now();
        play();
        EXPECT_NE(display.waitForWindow("Game", WaitLimit::window), 0u)
            << what << " started no game";
        const Screenshot shot = display.grabUntil(showsTheGame, WaitLimit::window);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        RecordProperty(property, std::to_string(seconds));
        std::cout << "from " << what << " to the game's first frame: " << seconds << " s"
                  << std::endl;
        EXPECT_TRUE(showsTheGame(shot)) << "no frame of the game";
        return gameOnceItPlays();
    }

    // The games still running in the play tree's bin/ once each has had its limit to end: for
    // where no game is to be left.
    std::vector<pid_t> gamesLeft() const {
        for (int game : processesIn(playTree() / "bin")) {
            waitForProcessEnd(game, WaitLimit::command);
        }
        return processesIn(playTree() / "bin");
    }

    fs::path level() const { return root.path() / "terrainFile/terrain.txt"; }
    fs::path home() const { return root.path() / "tiled-home"; }
    fs::path workingMap() const { return root.path() / "build/level-edit/terrain.tmx"; }

    // The working map, as if kept from last time, with a stone wall through the whole level right
    // of the start, which the play-through search cannot get past; empty when it did not export.
    std::string walledWorkingMap() const {
        fs::create_directories(workingMap().parent_path());
        if (runCommand(shellQuoted(std::string(BUILD_DIR) + "/bin/levelmap") + " --to-tiled " +
                       quoted(level()) + " " + quoted(workingMap()) + " " +
                       quoted(root.path() / "terrainFile/terrain.tsx"))
                .status != 0) {
            return std::string();
        }
        const std::string wall = painted(contentsOf(workingMap()), {0, 75, 100, 102}, 31);
        std::ofstream(workingMap()) << wall;
        return wall;
    }

    VirtualDisplay display;
    TempDirectory root{"editLevelInTiled"};
    std::string shippedLevel;
};
} // namespace

TEST_F(EditLevelInTiled, PlayThisMapStartsTheGameOnThePaintedMapAndTouchesNeitherLevelNorMap) {
    std::unique_ptr<GameProcess> editLevel = openInStandInTiled();
    ASSERT_TRUE(fs::exists(root.path() / "tiled-opened"));
    const std::string exported = contentsOf(workingMap());

    std::istringstream shipped(shippedLevel);
    const TileGrid grid = parseTileCodes(shipped);
    ASSERT_TRUE(allSky(grid, skyEdit)) << "the edit is to be in open sky";
    const std::string edited = painted(exported, skyEdit, plainDirt);
    std::ofstream(workingMap()) << edited;

    const std::string play = commandLine("Play this map");
    writeExecutable(root.path() / "play", "#!/bin/sh\n" + play + "\n");
    const auto pressed = std::chrono::steady_clock::now();
    {
        GameProcess game(root.path().string(), true, (root.path() / "play").string());
        const XWindow window = display.waitForWindow("Game", WaitLimit::window);
        ASSERT_NE(window, 0u) << game.output() << game.errors();

        const ScreenBox box = screenBoxOf(skyEdit);
        const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= screenWidth && y1 <= screenHeight && x0 < x1);
        const Screenshot shot = display.grabUntil(
            [&](const Screenshot& now) {
                return showsTheGame(now) && terrainShare(now, x0, y0, x1, y1) > 0.9;
            },
            WaitLimit::command);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        RecordProperty("secondsFromPlayToTheEditOnScreen", std::to_string(seconds));
        if (!showsTheGame(shot) || terrainShare(shot, x0, y0, x1, y1) <= 0.9) {
            shot.savePng((fs::path(BUILD_DIR) / "play-this-map.png").string());
        }
        ASSERT_TRUE(showsTheGame(shot)) << "no frame of the game; see build/play-this-map.png";
        EXPECT_GT(terrainShare(shot, x0, y0, x1, y1), 0.9)
            << "the painted block is not on screen; see build/play-this-map.png";

        // Play returned before its game started, and the game goes on apart from it.
        ASSERT_TRUE(game.waitForExit(WaitLimit::command)) << "Play did not return";
        EXPECT_EQ(game.exitStatus(), 0) << game.output() << game.errors();
        display.requestClose(window);
        EXPECT_TRUE(gamesLeft().empty()) << "the game ignored the close request";
    }
    EXPECT_EQ(contentsOf(level()), shippedLevel) << "playing changed terrain.txt";
    EXPECT_EQ(contentsOf(workingMap()), edited) << "playing changed the working map";

    // A map the level tool refuses: its one line in the log, and no game.
    const std::string refused = painted(exported, {30, 30, 8, 8}, flippedHorizontally | plainDirt);
    std::ofstream(workingMap()) << refused;
    const fs::path log = playTree() / "play.log";
    const CommandRun run = runCommand(play);
    EXPECT_EQ(run.status, 0) << printed(run);
    EXPECT_NE(printed(run).find(log.string()), std::string::npos) << printed(run);
    const std::string refusal = "line 31, column 9 of the level): a flipped or rotated tile";
    EXPECT_TRUE(waitForContents(
        log, [&](const std::string& text) { return text.find(refusal) != std::string::npos; },
        WaitLimit::command))
        << contentsOf(log);
    EXPECT_TRUE(gamesLeft().empty()) << "a refused map was played";
    EXPECT_EQ(contentsOf(level()), shippedLevel);
    EXPECT_EQ(contentsOf(workingMap()), refused);

    // Closed with the map as it was exported: nothing to bring home, and nothing is checked.
    std::ofstream(workingMap()) << exported;
    std::ofstream(root.path() / "tiled-closed");
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << editLevel->output();
    EXPECT_EQ(editLevel->exitStatus(), 0) << editLevel->output() << editLevel->errors();
    EXPECT_NE(editLevel->output().find("terrain.txt is unchanged"), std::string::npos)
        << editLevel->output();
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

TEST_F(EditLevelInTiled, TheRealTiledOpensTheMapInTheProjectAtTheBlocksAroundThePlayersStart) {
    // The project's name in the title says that Tiled opened the map within the project.
    XWindow tiled = 0;
    std::unique_ptr<GameProcess> editLevel = openInRealTiled(Designer::looks, "", "", tiled);
    ASSERT_NE(tiled, 0u);
    display.requestClose(tiled);
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << editLevel->output();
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

TEST_F(EditLevelInTiled, TwoQuickPlaysLeaveOneGamePlayingTheMapSavedLastWithItsTraceInALog) {
    std::unique_ptr<GameProcess> editLevel = openInStandInTiled();
    ASSERT_TRUE(fs::exists(root.path() / "tiled-opened"));
    const std::string exported = contentsOf(workingMap());
    const std::string savedLast = painted(exported, skyEdit, plainDirt);
    writeExecutable(root.path() / "play", "#!/bin/sh\n" + commandLine("Play this map") + "\n");
    {
        // The second F5 comes 20 ms after the first, the map saved between them as Tiled saves,
        // whole or not at all.
        GameProcess first(root.path().string(), true, (root.path() / "play").string());
        pause(0.02);
        std::ofstream(workingMap().string() + ".saving") << savedLast;
        fs::rename(workingMap().string() + ".saving", workingMap());
        GameProcess second(root.path().string(), true, (root.path() / "play").string());
        ASSERT_NE(display.waitForWindow("Game", WaitLimit::window), 0u)
            << second.output() << second.errors();
        // Each ends by itself, with no signal and status 0, and one game plays.
        ASSERT_TRUE(first.waitForExit(WaitLimit::command)) << "the first play did not return";
        ASSERT_TRUE(second.waitForExit(WaitLimit::command)) << "the second play did not return";
        EXPECT_EQ(first.exitStatus(), 0) << first.output() << first.errors();
        EXPECT_EQ(second.exitStatus(), 0) << second.output() << second.errors();
        // Once both plays have done what they went on to do apart, one game plays: the lock's.
        for (int play : goingOnApartFor(workingMap())) {
            EXPECT_TRUE(waitForProcessEnd(play, WaitLimit::command)) << "a play never ended";
        }
        const int game = gameOnceItPlays();
        EXPECT_EQ(processesIn(playTree() / "bin"), std::vector<pid_t>{game})
            << "not one game in the scratch tree";
        const XWindow window = display.waitForWindow("Game", WaitLimit::window);

        const fs::path staged = root.path() / "saved-last.txt";
        ASSERT_EQ(runCommand(shellQuoted(std::string(BUILD_DIR) + "/bin/levelmap") + " --stage " +
                             quoted(workingMap()) + " " + quoted(staged))
                      .status,
                  0);
        EXPECT_EQ(contentsOf(root.path() / "build/level-play/terrainFile/terrain.txt"),
                  contentsOf(staged))
            << "the game does not play the map saved last";

        // What Play says is for the designer; the game's own start-up trace is in the log.
        const fs::path log = root.path() / "build/level-play/play.log";
        const auto cloudLinesInLog = [&] {
            std::istringstream lines(contentsOf(log));
            int clouds = 0;
            for (std::string line; std::getline(lines, line);) {
                clouds += isCloudLine(line) ? 1 : 0;
            }
            return clouds;
        };
        EXPECT_TRUE(waitForContents(
            log, [&](const std::string&) { return cloudLinesInLog() > 0; }, WaitLimit::command))
            << "no trace in " << log;
        const std::string said = second.output();
        EXPECT_NE(said.find("Escape"), std::string::npos) << said;
        EXPECT_NE(said.find(log.string()), std::string::npos) << said;
        EXPECT_EQ(said.find("secondTileX"), std::string::npos) << said;
        EXPECT_EQ(second.errors(), "");

        display.requestClose(window);
        EXPECT_TRUE(gamesLeft().empty()) << "the game ignored the close request";
    }
    EXPECT_EQ(contentsOf(level()), shippedLevel);
    EXPECT_EQ(contentsOf(workingMap()), savedLast);
    std::ofstream(workingMap()) << exported;
    std::ofstream(root.path() / "tiled-closed");
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << editLevel->output();
}

TEST_F(EditLevelInTiled, PlayFromHereStartsWhereTheMarkerStandsAndTouchesNeitherLevelNorMap) {
    std::unique_ptr<GameProcess> editLevel = openInStandInTiled();
    ASSERT_TRUE(fs::exists(root.path() / "tiled-opened"));
    const std::string exported = contentsOf(workingMap());

    // The marker on flat ground far right, as the start stands on flat ground, so that the
    // player lands as far below it as at the start; a block in the sky placed from it as the
    // first test's block lies from the start. Playing from the marker shows the far block where
    // that one would be.
    std::istringstream shipped(shippedLevel);
    const TileGrid grid = parseTileCodes(shipped);
    const auto groundTop = [&](int column) {
        int row = 0;
        while (row < int(grid.size()) && grid[row][column] == 0) {
            ++row;
        }
        return row;
    };
    constexpr int flatReach = 3;               // columns each side of the marker on one level
    const int startColumn = 31, startRow = 52; // the cell of the player's feet at the start
    const auto flatAround = [&](int column) {
        for (int beside = column - flatReach; beside <= column + flatReach; ++beside) {
            if (groundTop(beside) != groundTop(column)) {
                return false;
            }
        }
        return true;
    };
    int markerColumn = 150;
    while (markerColumn + flatReach < int(grid.front().size()) && !flatAround(markerColumn)) {
        ++markerColumn;
    }
    ASSERT_TRUE(flatAround(markerColumn)) << "no flat ground far right in the level";
    const int markerRow = groundTop(markerColumn) - 1;
    const Cells farEdit{markerRow - (startRow - skyEdit.firstRow),
                        markerRow - (startRow - skyEdit.lastRow),
                        markerColumn - (startColumn - skyEdit.firstColumn),
                        markerColumn - (startColumn - skyEdit.lastColumn)};
    ASSERT_TRUE(allSky(grid, farEdit)) << "the edit is to be in open sky";
    const std::string edited =
        withMarker(painted(exported, farEdit, plainDirt), (markerColumn + 0.5) * tilePixels,
                   (markerRow + 1) * tilePixels);
    std::ofstream(workingMap()) << edited;

    const auto pressed = std::chrono::steady_clock::now();
    {
        writeExecutable(root.path() / "play", "#!/bin/sh\n" + commandLine("Play this map") + "\n");
        GameProcess game(root.path().string(), true, (root.path() / "play").string());
        const XWindow window = display.waitForWindow("Game", WaitLimit::window);
        ASSERT_NE(window, 0u) << game.output() << game.errors();
        const ScreenBox box = screenBoxOf(skyEdit);
        const Screenshot shot = display.grabUntil(
            [&](const Screenshot& now) {
                return showsTheGame(now) && terrainShare(now, box.x0, box.y0, box.x1, box.y1) > 0.9;
            },
            WaitLimit::command);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        RecordProperty("secondsFromPlayToTheMarkersPlaceOnScreen", std::to_string(seconds));
        std::cout << "from Play to the marker's place on screen: " << seconds << " s" << std::endl;
        if (terrainShare(shot, box.x0, box.y0, box.x1, box.y1) <= 0.9) {
            shot.savePng((fs::path(BUILD_DIR) / "play-from-here.png").string());
        }
        EXPECT_GT(terrainShare(shot, box.x0, box.y0, box.x1, box.y1), 0.9)
            << "the block beside the marker is not on screen; see build/play-from-here.png";
        // Staging says where it plays from, in the log, as the play went on apart.
        const std::string from =
            "marker at x " + std::to_string(markerColumn) + ", y " + std::to_string(markerRow);
        EXPECT_NE(contentsOf(playTree() / "play.log").find(from), std::string::npos)
            << contentsOf(playTree() / "play.log");
        ASSERT_TRUE(game.waitForExit(WaitLimit::command)) << "Play did not return";
        display.requestClose(window);
        EXPECT_TRUE(gamesLeft().empty()) << "the game ignored the close request";
    }
    EXPECT_EQ(contentsOf(level()), shippedLevel) << "playing changed terrain.txt";
    EXPECT_EQ(contentsOf(workingMap()), edited) << "playing changed the working map";

    // Without a marker, Play starts from the start as ever: the staged level is the map's own.
    std::ofstream(workingMap()) << exported;
    const CommandRun refusedNothing =
        runCommand(shellQuoted(std::string(BUILD_DIR) + "/bin/levelmap") + " --stage-from-here " +
                   quoted(workingMap()) + " " + quoted(root.path() / "from-start.txt"));
    ASSERT_EQ(refusedNothing.status, 0) << printed(refusedNothing);
    EXPECT_TRUE(refusedNothing.lines.empty()) << printed(refusedNothing);
    EXPECT_EQ(contentsOf(root.path() / "from-start.txt"), shippedLevel);
    std::ofstream(root.path() / "tiled-closed");
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << editLevel->output();
}

namespace {
// Every file under a folder but those under one of its folders, with its contents, or where a
// link leads.
std::map<std::string, std::string> filesIn(const fs::path& folder, const fs::path& except) {
    std::map<std::string, std::string> files;
    for (auto entry = fs::recursive_directory_iterator(folder);
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->path() == except) {
            entry.disable_recursion_pending();
        } else if (entry->is_symlink()) {
            files[entry->path().string()] = "link to " + fs::read_symlink(entry->path()).string();
        } else if (entry->is_regular_file()) {
            files[entry->path().string()] = contentsOf(entry->path());
        }
    }
    return files;
}
} // namespace

TEST_F(EditLevelInTiled, PlayWritesOnlyItsOwnFilesWhateverItsLockAndLogAreAndPlaysOneGame) {
    const fs::path map = root.path() / "map.tmx";
    const std::string tool = shellQuoted(std::string(BUILD_DIR) + "/bin/levelmap");
    ASSERT_EQ(runCommand(tool + " --to-tiled " + quoted(level()) + " " + quoted(map) + " " +
                         quoted(root.path() / "terrainFile/terrain.tsx"))
                  .status,
              0);
    const fs::path scratch = root.path() / "build/level-play";
    const std::string playMap = quoted(root.path() / "scripts/play-map");
    const std::string play = playMap + " " + quoted(map) + " " +
                             shellQuoted(std::string(BUILD_DIR) + "/bin") + " " + quoted(scratch);
    const fs::path lock = scratch / "play.lock", log = scratch / "play.log";
    // What a lock or a log may be found as; the game already playing, if one is, is given. Only
    // a game the lock provably names is ended: one whose lock was replaced would play on, so the
    // planted locks come without one.
    struct Case {
        const char* name;
        bool gamePlaying;
        std::function<void(int game)> plant;
    };
    const fs::path elsewhere = root.path() / "elsewhere";
    const Case cases[] = {
        {"links to files elsewhere", false,
         [&](int) {
             std::ofstream(elsewhere / "lock") << "kept";
             std::ofstream(elsewhere / "log") << "kept";
             fs::remove(lock);
             fs::remove(log);
             fs::create_symlink(elsewhere / "lock", lock);
             fs::create_symlink(elsewhere / "log", log);
         }},
        {"links to nothing", false,
         [&](int) {
             fs::remove(lock);
             fs::remove(log);
             fs::create_symlink(elsewhere / "no-lock", lock);
             fs::create_symlink(elsewhere / "no-log", log);
         }},
        {"a lock of junk", false,
         [&](int) {
             std::ofstream(lock) << "$(touch " << (elsewhere / "ran").string() << ") 12 x\n";
         }},
        {"the lock of the game playing", true, [&](int) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        fs::create_directories(scratch);
        ASSERT_EQ(runCommand(tool + " --stop " + quoted(scratch)).status, 0);
        ASSERT_TRUE(gamesLeft().empty());
        int playing = 0;
        if (c.gamePlaying) {
            ASSERT_EQ(runCommand(play).status, 0);
            playing = gameOnceItPlays();
            ASSERT_NE(playing, 0) << "no game played";
        }
        c.plant(playing);
        const std::map<std::string, std::string> before = filesIn(root.path(), scratch);

        const CommandRun run = runCommand(play);
        EXPECT_EQ(run.status, 0) << printed(run);
        const int game = gameOnceItPlays(playing);
        ASSERT_NE(game, 0) << "no new game played";
        for (int each : goingOnApartFor(map)) {
            EXPECT_TRUE(waitForProcessEnd(each, WaitLimit::command)) << "a play never ended";
        }
        EXPECT_EQ(processesIn(playTree() / "bin"), std::vector<pid_t>{game}) << "not one game";
        EXPECT_EQ(filesIn(root.path(), scratch), before) << "a file outside the play tree changed";
        EXPECT_FALSE(fs::is_symlink(lock) || fs::is_symlink(log));
        EXPECT_EQ(contentsOf(lock).rfind(std::to_string(game) + " ", 0), 0u) << contentsOf(lock);
    }
    ASSERT_EQ(runCommand(tool + " --stop " + quoted(scratch)).status, 0);
    EXPECT_TRUE(gamesLeft().empty()) << "the game outlived --stop";
}

TEST_F(EditLevelInTiled, TheRealTiledRunsNoCommandItselfPlaysFromTheMapMenuAndQuitsWithAGameOn) {
    XWindow tiled = 0;
    std::unique_ptr<GameProcess> editLevel =
        openInRealTiled(Designer::looks, tiledKeepingItsStatus(), trustedProject(), tiled);
    ASSERT_NE(tiled, 0u);
    expectNoCommandInTheCommandsMenu(tiled);
    const int first = gameAfterItsFirstFrame([&] { chooseFromMapMenu(tiled, playThisMap); },
                                             "Play this map", "secondsFromPlayToTheFirstFrame");
    ASSERT_NE(first, 0);

    // Two quick plays with that game playing: one game is left, the later one's, and no error.
    chooseFromMapMenu(tiled, playThisMap);
    chooseFromMapMenu(tiled, playThisMap);
    expectTheNewerPlayAlone(first, workingMap().parent_path() / ".play-this-map.tmx");

    // Quitting Tiled with the game playing.
    display.requestClose(tiled);
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << "Tiled did not quit";
    EXPECT_EQ(contentsOf(tiledStatus()), "0\n") << "Tiled did not end cleanly";
    EXPECT_EQ(editLevel->errors().find("edit-level: Tiled"), std::string::npos)
        << editLevel->errors();
    EXPECT_TRUE(gamesLeft().empty()) << "a game outlived Tiled";
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

TEST_F(EditLevelInTiled, TheRealTiledPlaysOnF5WithoutAnErrorAndQuitsCleanlyWithAGameRunning) {
    // F5 is the action of the project's extension, which runs once the designer trusts it.
    XWindow tiled = 0;
    std::unique_ptr<GameProcess> editLevel =
        openInRealTiled(Designer::looks, tiledKeepingItsStatus(), trustedProject(), tiled);
    ASSERT_NE(tiled, 0u);
    // The designer comes back to Tiled for each F5, as the game takes the keyboard.
    const auto pressF5 = [&] {
        ASSERT_TRUE(display.focusOnceViewable(tiled, WaitLimit::input));
        display.pressKey("F5");
        display.releaseKey("F5");
    };
    const int first = gameAfterItsFirstFrame(pressF5, "F5", "secondsFromF5ToTheFirstFrame");
    ASSERT_NE(first, 0);

    // Two quick F5s with that game playing: one game is left, the later one's, and no error.
    pressF5();
    pause(0.05);
    pressF5();
    expectTheNewerPlayAlone(first, workingMap().parent_path() / ".play-this-map.tmx");

    // Quitting Tiled with the game playing.
    display.requestClose(tiled);
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << "Tiled did not quit";
    EXPECT_EQ(contentsOf(tiledStatus()), "0\n") << "Tiled did not end cleanly";
    EXPECT_TRUE(gamesLeft().empty()) << "a game outlived Tiled";
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

// Tiled 1.8 and 1.11 crash when they quit while a command they started still runs: the
// extension's actions wait for theirs, so a quit the very moment after either ends cleanly. A
// check draws its route on the map, so Tiled asks about it, and the designer answers Discard.
TEST_F(EditLevelInTiled, TheRealTiledQuitAtOnceAfterAPlayOrCheckEndsCleanlyAndLeavesNoGame) {
    constexpr int tries = 10;
    for (const int command : {checkThisMap, playThisMap}) {
        for (int attempt = 1; attempt <= tries; ++attempt) {
            SCOPED_TRACE(std::string(command == playThisMap ? "Play" : "Check") +
                         " this map, try " + std::to_string(attempt));
            // What each leaves once it has run: the play's log, the check's route.
            const fs::path trace = command == playThisMap
                                       ? playTree() / "play.log"
                                       : workingMap().parent_path() / "route.json";
            fs::remove(trace);
            fs::remove(tiledStatus());
            XWindow tiled = 0;
            std::unique_ptr<GameProcess> editLevel =
                openInRealTiled(Designer::looks, tiledKeepingItsStatus(), trustedProject(), tiled);
            ASSERT_NE(tiled, 0u);
            chooseFromMapMenu(tiled, command, "ctrl+q", quickestQuit);
            discardIfAsked(*editLevel);
            ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << "Tiled did not quit";
            EXPECT_EQ(contentsOf(tiledStatus()), "0\n")
                << "Tiled did not end cleanly: " << editLevel->errors();
            EXPECT_TRUE(fs::exists(trace)) << "the action did not run before Tiled quit";
            // What the play went on to do apart ends by itself, or with the session.
            for (int apart : goingOnApartFor(workingMap().parent_path() / ".play-this-map.tmx")) {
                EXPECT_TRUE(waitForProcessEnd(apart, checkTimeout))
                    << "a play or a check never ended";
            }
            EXPECT_TRUE(gamesLeft().empty()) << "a game outlived Tiled";
            EXPECT_EQ(contentsOf(level()), shippedLevel);
        }
    }
}

TEST_F(EditLevelInTiled,
       TheRealTiledShowsAFailingCheckOnF6AndOnReopeningAsOneIssueInItsIssuesView) {
    // The working map, kept from last time, holds a stone wall through the whole level right of
    // the start: the play-through search cannot get past it.
    const std::string wall = walledWorkingMap();
    ASSERT_FALSE(wall.empty()) << "the level did not export";
    const auto countAfter = [&](Designer designer,
                                const std::function<bool(const Screenshot&)>& counted,
                                Screenshot& bar) {
        bar = issueCountAfter(designer, trustedProject(), counted);
        EXPECT_EQ(contentsOf(level()), shippedLevel);
        EXPECT_EQ(contentsOf(workingMap()), wall) << "the check changed the map";
    };
    // One error of the designer's own, as the picture of one issue; then F6 on the failing map;
    // then Tiled closed on it, the check failing again, and opened once more.
    Screenshot checked, reopened, oneIssue;
    const auto likeOneIssue = [&](const Screenshot& bar) { return bar.rgb == oneIssue.rgb; };
    countAfter(Designer::postsOneError, showsRed, oneIssue);
    fs::remove(root.path() / "build/level-edit/last-check.txt");
    countAfter(Designer::pressesF6, likeOneIssue, checked);
    ASSERT_TRUE(fs::exists(root.path() / "build/level-edit/last-check.txt"));
    countAfter(Designer::looks, likeOneIssue, reopened);
    EXPECT_EQ(reopened.rgb, oneIssue.rgb)
        << "the map reopened without its failing line as one issue; see build/reopened.png";
    if (reopened.rgb != oneIssue.rgb) {
        reopened.savePng((fs::path(BUILD_DIR) / "reopened.png").string());
    }
    EXPECT_TRUE(showsRed(checked)) << "no error in Tiled's Issues; see build/issue-count.png";
    EXPECT_EQ(checked.rgb, oneIssue.rgb)
        << "the count is not one issue; see build/issue-count.png and build/one-issue.png";
    if (checked.rgb != oneIssue.rgb || !showsRed(checked)) {
        checked.savePng((fs::path(BUILD_DIR) / "issue-count.png").string());
        oneIssue.savePng((fs::path(BUILD_DIR) / "one-issue.png").string());
    }
}

TEST_F(EditLevelInTiled, TheRealTiledMarksAnEarlierFailOutOfDateAndAFreshMapOpensWithoutOne) {
    // Closed on a map walled off right of the start: the check fails, and its FAIL is kept.
    const std::string wall = walledWorkingMap();
    ASSERT_FALSE(wall.empty()) << "the level did not export";
    issueCountAfter(Designer::looks, trustedProject(), [](const Screenshot&) { return true; });
    ASSERT_TRUE(fs::exists(root.path() / "build/level-edit/last-check.txt"));
    // Deleted to start over: the fresh export opens with no error. The designer's warning, posted
    // as Tiled opens the map as the kept issues would be, shows the count is up to date.
    fs::remove(workingMap());
    const Screenshot fresh = issueCountAfter(Designer::warns, trustedProject(), showsYellow);
    EXPECT_FALSE(showsRed(fresh)) << "a FAIL of the old map came back; see build/fresh.png";
    // A wall painted, F6, the wall undone, F6: the FAIL stands, marked out of date by a warning,
    // beside the passing check's tightest place.
    const Screenshot errorAndWarning =
        issueCountAfter(Designer::postsBoth, trustedProject(),
                        [](const Screenshot& bar) { return showsRed(bar) && showsYellow(bar); });
    const Screenshot mended =
        issueCountAfter(Designer::checksAWallThenItsUndoing, trustedProject(),
                        [&](const Screenshot& bar) { return bar.rgb == errorAndWarning.rgb; });
    EXPECT_EQ(mended.rgb, errorAndWarning.rgb)
        << "not one error and two warnings; see build/mended.png and build/error-and-warning.png";
    EXPECT_EQ(contentsOf(level()), shippedLevel);
    EXPECT_FALSE(fs::exists(workingMap())) << "the undone wall was not saved by the second F6";
    if (showsRed(fresh) || mended.rgb != errorAndWarning.rgb) {
        fresh.savePng((fs::path(BUILD_DIR) / "fresh.png").string());
        mended.savePng((fs::path(BUILD_DIR) / "mended.png").string());
        errorAndWarning.savePng((fs::path(BUILD_DIR) / "error-and-warning.png").string());
    }
}

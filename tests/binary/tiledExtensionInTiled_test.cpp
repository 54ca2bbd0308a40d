// The project's Tiled extension in the real Tiled, opened by scripts/edit-level on a copy of the
// level, with the designer's hands on the virtual screen's keyboard and pointer: F5 plays the map
// as Tiled shows it and saves nothing, so Discard discards and Save saves; quitting right after
// F5 leaves Tiled ending cleanly and no game; F6 shows the route its check wrote on a locked layer
// of its own, as one step of Undo, and activating its issues leaves Undo to the designer's paint.
#include "support/commandRun.h"
#include "support/fileEvents.h"
#include "support/gameProcess.h"
#include "support/testFiles.h"
#include "support/tiledSession.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// s: the close checks the map, and a sanitised search on a loaded machine takes minutes.
constexpr double checkTimeout = 240.0;
constexpr int quickQuits = 10;
constexpr int paintRow = 30, paintColumn = 8; // open sky left of the player's start
constexpr int tilePixels = 16;
// The places the stand-in check names: the cause of its FAIL and its tightest place.
constexpr int causeX = 42, causeY = 44;
const char* const tiledTitle = "terrain.tmx (terrain)";
const char* const routeLayer = "route the check found";

void writeExecutable(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

// The designer's own extension, in Tiled's own extensions folder: Ctrl+Alt+P paints the next
// cell of a row in the sky with plain dirt, as the Stamp Brush would, and Ctrl+Alt+R writes
// what the map holds to a report; each says it is done in a file of its own. Tiled gives an
// action's key only to the actions in its menus.
std::string designerExtension(const fs::path& folder) {
    return "(function () {\n"
           "var painted = 0, reports = 0;\n"
           "function note(name, text) {\n"
           "    var file = new TextFile(" +
           quoted(folder) +
           " + '/' + name, TextFile.WriteOnly);\n"
           "    file.write(text);\n"
           "    file.commit();\n"
           "}\n"
           "function terrainOf(map) {\n"
           "    return map.layers.filter(function (l) { return l.isTileLayer; })[0];\n"
           "}\n"
           "var paint = tiled.registerAction('DesignerPaints', function () {\n"
           "    var map = tiled.activeAsset, edit = terrainOf(map).edit();\n"
           "    edit.setTile(" +
           std::to_string(paintColumn) + " + painted, " + std::to_string(paintRow) +
           ", map.tilesets[0].tile(10));\n"
           "    edit.apply();\n"
           "    painted += 1;\n"
           "    note('painted', String(painted));\n"
           "});\n"
           "paint.shortcut = 'Ctrl+Alt+P';\n"
           "var report = tiled.registerAction('DesignerReports', function () {\n"
           "    var map = tiled.activeAsset, terrain = terrainOf(map), cells = [];\n"
           "    for (var i = 0; i < 2; ++i)\n"
           "        cells.push(terrain.tileAt(" +
           std::to_string(paintColumn) + " + i, " + std::to_string(paintRow) +
           ") !== null);\n"
           "    var layers = map.layers.map(function (l) {\n"
           "        return { name: l.name, locked: l.locked, tile: l.isTileLayer,\n"
           "                 objects: l.isObjectLayer ? l.objects.map(function (o) {\n"
           "                     return o.name; }) : [] };\n"
           "    });\n"
           "    var view = tiled.mapEditor.currentMapView;\n"
           "    reports += 1;\n"
           "    note('report', JSON.stringify({ report: reports, painted: cells, layers: layers,\n"
           "        current: map.currentLayer.name, modified: map.modified,\n"
           "        selected: map.selectedObjects.map(function (o) { return o.name; }),\n"
           "        centre: { x: view.center.x, y: view.center.y } }));\n"
           "});\n"
           "report.shortcut = 'Ctrl+Alt+R';\n"
           "tiled.extendMenu('Edit', [{ action: 'DesignerPaints' }, { action: 'DesignerReports' "
           "}]);\n"
           "tiled.assetOpened.connect(function (map) {\n"
           "    if (map.isTileMap) note('opened', 'opened');\n"
           "});\n"
           "})();\n";
}

// The tile codes of one row of a map's CSV layer.
std::vector<unsigned> rowOfMap(const std::string& map, int row) {
    const std::string open = "<data encoding=\"csv\">";
    std::istringstream rows(map.substr(map.find(open) + open.size()));
    std::string line;
    for (int i = 0; i <= row && rows >> line;) {
        if (line.find_first_not_of("0123456789,") == std::string::npos) {
            ++i;
        }
    }
    std::vector<unsigned> codes;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
        codes.push_back(unsigned(std::stoul(cell)));
    }
    return codes;
}

unsigned levelCode(const fs::path& level, int row, int column) {
    std::ifstream in(level);
    std::string line;
    for (int i = 0; i <= row; ++i) {
        std::getline(in, line);
    }
    std::istringstream codes(line);
    unsigned code = 0;
    for (int i = 0; i <= column; ++i) {
        codes >> code;
    }
    return code;
}

// A row of the Issues view, found by its colour: an error's pink, a warning's yellow.
bool isErrorRow(const Rgb& c) {
    return c.r > 230 && c.g > 195 && c.g < 225 && c.b > 205 && c.b < 232;
}
bool isWarningRow(const Rgb& c) {
    return c.r > 230 && c.g > 230 && c.b > 190 && c.b < 222;
}

class TiledExtensionInTiled : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        if (runCommand("command -v tiled").status != 0) {
            GTEST_SKIP() << "Tiled is not installed (Debian package tiled)";
        }
        copyEditingTree(root.path());
        shippedLevel = contentsOf(level());
        fs::create_directories(home() / "mapeditor.org");
        fs::create_directories(home() / "tiled/extensions");
        std::ofstream(home() / "mapeditor.org/tiled.conf")
            << "[Install]\nDisplayNews=false\nCheckForUpdates=false\n[Scripting]\nEnabledProjects="
            << (root.path() / "build/level-edit/terrain.tiled-project").string() << "\n";
        std::ofstream(home() / "tiled/extensions/designer.js") << designerExtension(marks());
        // Tiled's own exit status, which scripts/edit-level does not pass on, is kept beside it.
        writeExecutable(root.path() / "tiled", "#!/bin/sh\ntiled \"$@\"\nstatus=$?\n[ \"$1\" = "
                                               "--help ] || echo $status >" +
                                                   quoted(tiledStatus()) + "\nexit $status\n");
    }

    // scripts/edit-level as a designer starts it, on the real Tiled, once Tiled shows the map and
    // the extensions run.
    std::unique_ptr<GameProcess> openInTiled(XWindow& tiled) {
        fs::remove_all(marks());
        fs::create_directories(marks());
        fs::remove(tiledStatus());
        writeExecutable(
            root.path() / "start-edit-level",
            "#!/bin/sh\nexec env HOME=" + quoted(home()) + " XDG_CONFIG_HOME=" + quoted(home()) +
                " XDG_DATA_HOME=" + quoted(home()) + " XDG_RUNTIME_DIR=" + quoted(home()) +
                " LEVELMAP=" + shellQuoted(std::string(BUILD_DIR) + "/bin/levelmap") +
                " BUILD_DIR=" + quoted(root.path() / "build") +
                " TILED=" + quoted(root.path() / "tiled") + " " +
                quoted(root.path() / "scripts/edit-level") + "\n");
        auto editLevel = std::make_unique<GameProcess>(root.path().string(), true,
                                                       (root.path() / "start-edit-level").string());
        tiled = display.waitForWindow(tiledTitle, WaitLimit::window,
                                      [&] { return !editLevel->running(); });
        EXPECT_NE(tiled, 0u) << editLevel->output() << editLevel->errors();
        EXPECT_TRUE(waitFor("the designer's extension to see the map open", WaitLimit::window,
                            [&] { return fs::exists(marks() / "opened"); }));
        return editLevel;
    }

    // A key with modifiers, pressed into Tiled as the designer's hands would, back in its window.
    void press(XWindow window, const std::vector<const char*>& keys) {
        ASSERT_TRUE(display.focusOnceViewable(window, WaitLimit::input));
        for (const char* key : keys) {
            display.pressKey(key);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            display.releaseKey(*key);
        }
    }

    void paint(XWindow tiled, int times) {
        press(tiled, {"Control_L", "Alt_L", "p"});
        EXPECT_TRUE(
            waitFor("the designer's paint " + std::to_string(times) + " to land", WaitLimit::input,
                    [&] { return contentsOf(marks() / "painted") == std::to_string(times); }));
    }

    json report(XWindow tiled) {
        press(tiled, {"Control_L", "Alt_L", "r"});
        ++reports;
        json said;
        EXPECT_TRUE(waitFor("report " + std::to_string(reports) + " from the designer's extension",
                            WaitLimit::input, [&] {
                                said = json::parse(contentsOf(marks() / "report"), nullptr, false);
                                return !said.is_discarded() && said.value("report", 0) == reports;
                            }));
        return said.is_discarded() ? json::object() : said;
    }

    // Closes Tiled with the close button, and answers Discard when Tiled asks about changes.
    void closeDiscarding(XWindow tiled) {
        display.requestClose(tiled);
        const XWindow asked = display.waitForWindow("Unsaved Changes", WaitLimit::input);
        ASSERT_NE(asked, 0u) << "Tiled did not ask about the unsaved changes";
        EXPECT_TRUE(discardUnsavedChanges(display, asked));
    }

    // The games playing from the play tree, once there are that many.
    size_t gamesOnceThereAre(size_t count) const {
        const fs::path bin = root.path() / "build/level-play/bin";
        const auto games = [&] { return processesIn(bin).size(); };
        waitFor(std::to_string(count) + " games in " + bin.string(), WaitLimit::command,
                [&] { return games() == count; });
        return games();
    }

    fs::path level() const { return root.path() / "terrainFile/terrain.txt"; }
    fs::path home() const { return root.path() / "tiled-home"; }
    fs::path marks() const { return root.path() / "marks"; }
    fs::path tiledStatus() const { return root.path() / "tiled-status"; }
    fs::path workingMap() const { return root.path() / "build/level-edit/terrain.tmx"; }

    VirtualDisplay display;
    TempDirectory root{"tiledExtensionInTiled"};
    std::string shippedLevel;
    int reports = 0;
};
} // namespace

TEST_F(TiledExtensionInTiled, PlayNeverSavesTheMapSoDiscardDiscardsAndSaveSaves) {
    XWindow tiled = 0;
    std::unique_ptr<GameProcess> editLevel = openInTiled(tiled);
    ASSERT_NE(tiled, 0u);
    const std::string exported = contentsOf(workingMap());
    paint(tiled, 1);
    press(tiled, {"F5"});
    ASSERT_NE(display.waitForWindow("Game", WaitLimit::window), 0u) << "F5 started no game";
    // The game plays the map as Tiled shows it, its first paint in it; the map is as it was.
    const fs::path played = root.path() / "build/level-play/terrainFile/terrain.txt";
    EXPECT_NE(levelCode(played, paintRow, paintColumn), 0u) << "the game plays the map as saved";
    EXPECT_EQ(contentsOf(workingMap()), exported) << "F5 saved the map";
    paint(tiled, 2);
    closeDiscarding(tiled);
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << editLevel->output();
    EXPECT_EQ(contentsOf(tiledStatus()), "0\n") << "Tiled did not end cleanly";
    EXPECT_EQ(contentsOf(level()), shippedLevel) << "a discarded paint reached terrain.txt";
    EXPECT_EQ(gamesOnceThereAre(0), 0u) << "a game outlived the session";

    // Painted and saved with Ctrl+S: the close brings the paint home.
    editLevel = openInTiled(tiled);
    ASSERT_NE(tiled, 0u);
    paint(tiled, 1);
    press(tiled, {"Control_L", "s"});
    EXPECT_TRUE(waitFor("Ctrl+S to save the map", WaitLimit::input,
                        [&] { return contentsOf(workingMap()) != exported; }));
    display.requestClose(tiled);
    ASSERT_TRUE(editLevel->waitForExit(checkTimeout)) << editLevel->output();
    EXPECT_EQ(editLevel->exitStatus(), 0) << editLevel->output() << editLevel->errors();
    EXPECT_EQ(contentsOf(tiledStatus()), "0\n");
    EXPECT_NE(levelCode(level(), paintRow, paintColumn), 0u)
        << "the saved paint is not in the level";
}

TEST_F(TiledExtensionInTiled, QuittingRightAfterF5EndsTiledCleanlyAndLeavesNoGame) {
    const fs::path log = root.path() / "build/level-play/play.log";
    for (int quit = 1; quit <= quickQuits; ++quit) {
        SCOPED_TRACE("quit " + std::to_string(quit));
        fs::remove(log);
        XWindow tiled = 0;
        std::unique_ptr<GameProcess> editLevel = openInTiled(tiled);
        ASSERT_NE(tiled, 0u);
        press(tiled, {"F5"});
        display.requestClose(tiled);
        ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << "Tiled did not quit";
        EXPECT_EQ(contentsOf(tiledStatus()), "0\n") << editLevel->output() << editLevel->errors();
        EXPECT_TRUE(fs::exists(log)) << "F5 started no game before Tiled quit";
        EXPECT_EQ(gamesOnceThereAre(0), 0u) << "a game outlived Tiled";
        EXPECT_EQ(contentsOf(level()), shippedLevel);
    }
}

TEST_F(TiledExtensionInTiled, F6ShowsTheRouteAsOneUndoStepAndItsIssuesLeaveUndoToThePaint) {
    // A stand-in for the check, which names a cause and a tightest place and writes a route to the
    // working folder, as the real one does; it keeps the copy it was given.
    const json route = {
        {"frameTime", 0.016666668},
        {"rate", "1/60"},
        {"reachesEnds", false},
        {"legs",
         {{{"toward", "right"},
           {"path", {{31.5, 53.0}, {36.0, 50.0}, {41.0, 53.0}}},
           {"jumps", {{31.5, 53.0}}},
           {"runs", {{32.0, 53.0}}}}}},
        {"tightest", {{"x", 36.0}, {"y", 50.0}, {"clearance", 3.5}, {"rate", "1/60"}}}};
    const std::string cause = "x " + std::to_string(causeX) + ", y " + std::to_string(causeY) +
                              " (line " + std::to_string(causeY + 1) + ", column " +
                              std::to_string(causeX + 1) + ")";
    writeExecutable(
        root.path() / "scripts/play-map",
        "#!/bin/sh\n[ \"$1\" != --stop ] || exit 0\n[ \"$1\" = --check ] || exit 2\n"
        "printf '%s\\n' \"$@\" >" +
            quoted(root.path() / "check-arguments") + "\ncp \"$2\" " +
            quoted(root.path() / "checked-copy.tmx") + "\necho '" + route.dump() +
            "' >route.json\n"
            "echo 'FAIL  play-through search at 1/60 s frames: fails, gets no further right; "
            "nearest it gets: x 40, y 52 (line 53, column 41), where a step at " +
            cause +
            " rises 300 px'\n"
            "echo 'tightest place: x 36, y 50 (line 51, column 37), 3.5 px, under 4 px'\nexit 1\n");
    XWindow tiled = 0;
    std::unique_ptr<GameProcess> editLevel = openInTiled(tiled);
    ASSERT_NE(tiled, 0u);
    const std::string exported = contentsOf(workingMap());
    paint(tiled, 1);
    press(tiled, {"F6"});
    const json checked = report(tiled);

    // The check ran on a copy beside the map holding the paint, waiting for its verdict; the map
    // is not saved.
    std::istringstream given(contentsOf(root.path() / "check-arguments"));
    std::vector<std::string> arguments;
    for (std::string line; std::getline(given, line);) {
        arguments.push_back(line);
    }
    ASSERT_EQ(arguments.size(), 5u) << contentsOf(root.path() / "check-arguments");
    EXPECT_EQ(fs::path(arguments[1]).parent_path(), workingMap().parent_path());
    EXPECT_NE(fs::path(arguments[1]), workingMap());
    EXPECT_EQ(arguments[4], "--wait");
    EXPECT_NE(rowOfMap(contentsOf(root.path() / "checked-copy.tmx"), paintRow)[paintColumn], 0u)
        << "the check did not get the map as Tiled shows it";
    EXPECT_EQ(contentsOf(workingMap()), exported) << "F6 saved the map";

    // The route: locked, right above the terrain, its leg, jump, run and tightest place.
    const json layers = checked["layers"];
    size_t terrain = 0;
    while (terrain < layers.size() && !layers[terrain].value("tile", false)) {
        ++terrain;
    }
    ASSERT_LT(terrain + 1, layers.size()) << layers.dump();
    const json shown = layers[terrain + 1];
    EXPECT_EQ(shown.value("name", ""), routeLayer) << layers.dump();
    EXPECT_TRUE(shown.value("locked", false));
    EXPECT_EQ(shown["objects"], json({"route to the right end", "jump", "run", "tightest place"}));

    // A second paint; the FAIL activated centres on its cause, the tightest place selects its
    // point, and the designer's brush stays on the terrain.
    paint(tiled, 2);
    int width = 0, height = 0;
    ASSERT_TRUE(display.windowSize(tiled, width, height));
    const auto rowOf = [&](const std::function<bool(const Rgb&)>& is) {
        const Screenshot shot = display.grab();
        for (int y = height / 2; y < height; ++y) {
            if (is(shot.at(width * 3 / 5, y))) {
                return y;
            }
        }
        return -1;
    };
    display.movePointer(45, height - 15); // the status bar's count of issues opens their view
    display.pressButton();
    display.releaseButton();
    ASSERT_TRUE(waitFor("an Issues view with the check's error and warning", WaitLimit::input,
                        [&] { return rowOf(isWarningRow) > 0; }));
    const auto activate = [&](int y) {
        display.movePointer(width / 3, y + 8);
        for (int click = 0; click < 2; ++click) {
            display.pressButton();
            display.releaseButton();
        }
    };
    activate(rowOf(isErrorRow));
    const json atCause = report(tiled);
    EXPECT_NEAR(atCause["centre"].value("x", 0.0), (causeX + 0.5) * tilePixels, tilePixels)
        << atCause.dump();
    EXPECT_NEAR(atCause["centre"].value("y", 0.0), (causeY + 0.5) * tilePixels, tilePixels);
    activate(rowOf(isWarningRow));
    const json atTightest = report(tiled);
    EXPECT_EQ(atTightest["selected"], json({"tightest place"})) << atTightest.dump();
    EXPECT_EQ(atTightest.value("current", ""), layers[terrain].value("name", ""));

    // Undo takes back the second paint, then the route in one step, then the first paint.
    press(tiled, {"Control_L", "z"});
    const json first = report(tiled);
    EXPECT_EQ(first["painted"], json({true, false})) << "Ctrl+Z did not undo the last paint";
    EXPECT_EQ(first["layers"].size(), layers.size());
    press(tiled, {"Control_L", "z"});
    const json second = report(tiled);
    EXPECT_EQ(second["painted"], json({true, false}));
    EXPECT_EQ(second["layers"].size(), layers.size() - 1) << "the route is not one step";
    press(tiled, {"Control_L", "z"});
    const json undone = report(tiled);
    EXPECT_EQ(undone["painted"], json({false, false}));
    EXPECT_FALSE(undone.value("modified", true)) << "activating an issue changed the map";

    display.requestClose(tiled);
    ASSERT_TRUE(editLevel->waitForExit(WaitLimit::command)) << editLevel->output();
    EXPECT_EQ(contentsOf(tiledStatus()), "0\n");
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

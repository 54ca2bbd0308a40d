// The project's Tiled extension, run by Node.js with Tiled's scripting API stood in
// (tests/support/tiledStandIn.js): that Play and Check work on a copy of the map as Tiled shows it
// and never save it, where an activated issue centres the view without touching the undo
// history, what a check shows where and in which order, that an answer of an earlier check never
// stands as the current one, and the route the check found, shown on the map in one undo step.
#include "support/commandRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Turns the zero-based cells of the check's text into the map pixels Tiled works in. The centre of
// cell x 31 lies at (31 + 0.5) * 16 = 504, while a route's coordinates, which are already
// fractions of a cell, are multiplied by 16 alone.
constexpr int tilePixels = 16;                   // the stand-in map's tiles
constexpr int pointShape = 5, polylineShape = 2; // Tiled's MapObject.Point and .Polyline
const char* const mapPath = "/levels/terrain.tmx";
const char* const projectPath = "/levels/terrain.tiled-project";
const char* const lastCheckPath = "/levels/last-check.txt";
const char* const routePath = "/levels/route.json";
// Both copies lie in the map's own folder under names that start with a dot. The tests expect a
// command to be given the copy's path and the designer to read the map's own name instead.
const char* const playCopy = "/levels/.play-this-map.tmx";
const char* const checkCopy = "/levels/.check-this-map.tmx";
// The name is the only thing that marks a layer as the route's: routeLayersIn finds it by this
// text, and the layers a test puts in beforehand carry it too. It has to match the name the
// extension gives the layer.
const char* const routeLayer = "route the check found";

// The project file as scripts/edit-level writes it, with its two commands.
const char* const project = R"({"commands": [
    {"name": "Play this map", "command": "/game/scripts/play-map",
     "arguments": "%mapfile \"/game/build/bin\" \"/game/build/level-play\"",
     "workingDirectory": "/levels"},
    {"name": "Check this map", "command": "/game/scripts/play-map",
     "arguments": "--check %mapfile \"/game/build/bin\" \"/game/build/level-check\"",
     "workingDirectory": "/levels"}]})";

// A FAIL of the play-through search that got stuck two cells before the step that stops it.
const std::string stuckAtAStep =
    "FAIL  play-through search at 1/60 s frames: fails, gets no further right; nearest it gets: "
    "x 29, y 52 (line 53, column 30), feet at world x 996, y 1696, where a step at x 31, y 50 "
    "(line 51, column 32) rises 120 px, higher than a 100 px jump";
// As the report prints it, in the verdict column every line has.
const std::string tightest =
    "ok    tightest place: x 33, y 51 (line 52, column 34), 3.5 px above a "
    "block at 1/60 s frames, under 4 px";

// A route as the check writes it: right over one jump, then back left.
const json route = {
    {"frameTime", 0.016666668},
    {"rate", "1/60"},
    {"reachesEnds", true},
    {"legs",
     {{{"toward", "right"},
       {"path", {{31.5, 53.0}, {33.0, 51.5}, {35.0, 53.0}}},
       {"jumps", {{31.5, 53.0}}},
       {"runs", {{32.0, 53.0}}}},
      {{"toward", "left"},
       {"path", {{35.0, 53.0}, {20.0, 53.0}}},
       {"jumps", json::array()},
       {"runs", json::array()}}}},
    {"tightest", {{"x", 33.25}, {"y", 51.0}, {"clearance", 3.5}, {"rate", "1/60"}}}};

struct Cell {
    int x, y;
};

class TiledExtension : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so a machine without Node.js
        // reports the tests as skipped and not as failed.
        if (runCommand("command -v node").status != 0) {
            GTEST_SKIP() << "Node.js is not installed (Debian package nodejs)";
        }
    }

    // What the extension asked of Tiled, in order, and the map's layers at the end, given the
    // files there are, what each command it runs does, and the designer's steps; more are more
    // keys of the scenario (see the stand-in).
    json run(const json& files, const std::vector<json>& commands,
             const std::vector<std::string>& steps, const json& more = json::object()) {
        json scenario = {
            {"map", mapPath}, {"files", files}, {"commands", commands}, {"steps", steps}};
        // Keys in more replace those set above, so a test can add "layers" or "unwritable" without
        // another parameter here.
        scenario.update(more);
        // Set after the update, so the project file is there whatever files a test passes. Many
        // tests pass {}, which is a null json; indexing null with a key turns it into an object,
        // so that case needs no handling of its own.
        scenario["files"][projectPath] = project;
        const fs::path path = folder.path() / "scenario.json";
        // The stream is a temporary that is flushed and closed at the end of this statement. A
        // named stream would still be open when node starts, and node could read an incomplete
        // scenario.
        std::ofstream(path) << scenario.dump();
        const CommandRun node = runCommand(
            "node " + quoted(fs::path(SOURCE_DIR) / "tests/support/tiledStandIn.js") + " " +
            quoted(fs::path(SOURCE_DIR) / "tools/levelmap/tiled-extension/check-this-map.js") +
            " " + quoted(path));
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns json.
        EXPECT_EQ(node.status, 0) << printed(node);
        if (node.status != 0 || node.lines.empty()) {
            // Both keys are given even on a failure: the helpers index a const json, where looking
            // up a missing key is undefined. With empty lists the test goes on to fail at its own
            // expectations.
            return {{"asked", json::array()}, {"layers", json::array()}};
        }
        // Only the last line is the result, so anything printed before it is ignored. With
        // exceptions turned off, malformed text gives a discarded value here and does not throw.
        return json::parse(node.lines.back(), nullptr, false);
    }

    // The calls of these kinds, with their texts.
    static std::vector<std::string> callsOf(const json& result,
                                            const std::vector<std::string>& kinds) {
        std::vector<std::string> calls;
        for (const json& call : result["asked"]) {
            const std::string kind = call.value("call", "");
            if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
                // The calls keep the order they were made in, whichever kind they are, which is
                // what lets a test check a log line between two errors. A call without a text is
                // shown by its path, and one with neither leaves the kind and a space.
                calls.push_back(kind + " " + call.value("text", call.value("path", "")));
            }
        }
        return calls;
    }

    // Gives the whole call, for tests that need fields callsOf drops, such as coordinates,
    // arguments or whether an issue can be activated.
    static std::vector<json> calls(const json& result, const std::string& kind) {
        std::vector<json> found;
        for (const json& call : result["asked"]) {
            if (call.value("call", "") == kind) {
                found.push_back(call);
            }
        }
        return found;
    }

    // gtest builds a new fixture for each test, so tests do not share a folder. Several runs
    // within one test overwrite the same scenario.json, which is fine because each run ends before
    // the next begins.
    TempDirectory folder{"tiledExtension"};
};

// One entry of the scenario's command list: the exit status, the text the command prints, and the
// files it leaves behind, keyed by path. In these tests 0 is a pass, 1 a failed check and 2 a
// refused map.
json command(int status, const std::string& output, const json& writes = json::object()) {
    return {{"status", status}, {"output", output}, {"writes", writes}};
}

// What changes the undo history, as Tiled 1.8 and 1.11 keep it: a change of the tile selection,
// a step of layer edits, or a layer edited outside one.
std::vector<std::string> undoSteps(const json& result) {
    std::vector<std::string> steps;
    for (const json& call : result["asked"]) {
        const std::string kind = call.value("call", "");
        // A layer inserted or removed inside a macro is not counted, since the macro is already
        // the one step. Removing two old route layers and inserting a new one in a macro therefore
        // gives one entry, while the same edits outside would give three. Calls such as centerOn
        // and selectObjects are left out because they are no undo steps.
        if (kind == "select" || kind == "addToSelection" || kind == "macro" ||
            ((kind == "insertLayer" || kind == "removeLayer") && !call.value("inMacro", false))) {
            steps.push_back(kind + " " + call.value("text", ""));
        }
    }
    return steps;
}

// Returns every match and not just the first, so that a test can tell a replaced route layer from
// a second one added beside it.
std::vector<json> routeLayersIn(const json& result) {
    std::vector<json> found;
    for (const json& layer : result["layers"]) {
        if (layer.value("name", "") == routeLayer) {
            found.push_back(layer);
        }
    }
    return found;
}
} // namespace

TEST_F(TiledExtension, AnActivatedIssueCentresOnThePlaceItNamesAndLeavesTheUndoHistoryAlone) {
    struct Case {
        const char* name;
        std::string line;
        Cell centre;
    };
    // The line without a cause, also used as the beginning of the ceiling and gap lines below.
    // Those lines thus name two or more places, and the place of the cause has to win over x 12, y
    // 40.
    const std::string stuck = "FAIL  play-through search at 1/60 s frames: fails, gets no "
                              "further right; nearest it gets: x 12, y 40 (line 41, column 13), "
                              "feet at world x 420, y 1312";
    const Case cases[] = {
        {"a step, not the place it got stuck before it", stuckAtAStep, {31, 50}},
        {"a ceiling",
         stuck + ", where a ceiling at x 14, y 36 (line 37, column 15) leaves 90 px, too low for "
                 "the 142 px box",
         {14, 36}},
        {"a gap, by its near cell",
         stuck + ", where a gap from x 15, y 41 (line 42, column 16) to x 21, y 41 (line 42, "
                 "column 22) is 600 px wide, wider than a running jump (500 px)",
         {15, 41}},
        {"no cause: where it got stuck", stuck, {12, 40}},
        {"a place of its own",
         "FAIL  ground under the start: none; there: x 5, y 7 (line 8, column 6)",
         {5, 7}},
        {"a refusal in the level file's lines and columns",
         "play-map: terrain.tmx: the tile at line 31, column 9 of the level: a flipped tile",
         {8, 30}},
        {"the tightest place, on a map that shows no route", tightest, {33, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger runs the check, which answers with this one line, and "activate 0" then
        // activates the first issue that came of it.
        const json result =
            run({}, {command(1, c.line + "\n")}, {"trigger CheckThisMap", "activate 0"});
        const std::vector<json> centres = calls(result, "centerOn");
        ASSERT_EQ(centres.size(), 1u) << result["asked"].dump();
        // The view goes to the middle of the cell, not its corner: x 31, y 50 gives (31.5 * 16,
        // 50.5 * 16) = (504, 808).
        EXPECT_EQ(centres[0].value("x", 0.0), (c.centre.x + 0.5) * tilePixels);
        EXPECT_EQ(centres[0].value("y", 0.0), (c.centre.y + 0.5) * tilePixels);
        EXPECT_EQ(undoSteps(result), std::vector<std::string>()) << result["asked"].dump();
    }

    // The tightest place on a map that shows the route: its point is selected, apart from the
    // undo history, and the designer's brush stays on the layer it was on.
    const json shown = {{"name", "tightest place"}, {"shape", pointShape}, {"x", 532}, {"y", 816}};
    const json layers = {{{"name", "terrain"}, {"tile", true}},
                         {{"name", routeLayer}, {"locked", true}, {"objects", {shown}}}};
    const json result = run({}, {command(0, tightest + "\nThe check passes.\n")},
                            {"trigger CheckThisMap", "activate 0"}, {{"layers", layers}});
    // Exactly one issue, so index 0 in the steps above can only be the tightest place; "The check
    // passes." is a plain log line.
    EXPECT_EQ(callsOf(result, {"warn", "error"}).size(), 1u) << result["asked"].dump();
    const std::vector<json> selected = calls(result, "selectObjects");
    ASSERT_EQ(selected.size(), 1u) << result["asked"].dump();
    EXPECT_EQ(selected[0]["names"], json({"tightest place"}));
    const std::vector<json> centres = calls(result, "centerOn");
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_EQ(centres[0].value("x", 0.0), 532.0);
    EXPECT_EQ(centres[0].value("y", 0.0), 816.0);
    EXPECT_EQ(result.value("currentLayer", ""), "terrain");
    EXPECT_EQ(undoSteps(result), std::vector<std::string>());

    // A line that names no place gives an issue that goes nowhere.
    const json nowhere = run({}, {command(1, "FAIL  size: no blocks\n")}, {"trigger CheckThisMap"});
    const std::vector<json> errors = calls(nowhere, "error");
    ASSERT_EQ(errors.size(), 1u) << nowhere["asked"].dump();
    // The default is true so that a call recorded without the flag fails here too.
    EXPECT_FALSE(errors[0].value("activatable", true));
}

TEST_F(TiledExtension, PlayAndCheckRunTheProjectsCommandsOnACopyOfTheMapAsTiledShowsIt) {
    struct Case {
        const char* name;
        const char* action;
        const char* copy;
        json answer;
        std::vector<std::string> arguments; // after the shell's two
        std::vector<std::string> shown;     // each call's kind and the start of its text
    };
    // The project's "%mapfile" has become the copy's path, and the quotes around the other
    // arguments are gone: each must arrive as one argument of its own.
    const std::vector<std::string> playArguments = {"/game/scripts/play-map", playCopy,
                                                    "/game/build/bin", "/game/build/level-play"};
    // The project's command holds no "--wait"; the extension adds it at the end for a check and
    // not for a play.
    const std::vector<std::string> checkArguments = {
        "/game/scripts/play-map",  "--check", checkCopy, "/game/build/bin",
        "/game/build/level-check", "--wait"};
    // The commands are given the copy, so their output names the copy. Both forms must be turned
    // back before the designer sees them: the full path into the map's path, and the bare
    // ".play-this-map.tmx" into "terrain.tmx".
    const Case cases[] = {
        {"a play",
         "PlayThisMap",
         playCopy,
         command(0, std::string("Playing ") + playCopy + "; Escape ends the game.\n"),
         playArguments,
         {std::string("log Playing ") + mapPath + "; Escape ends the game."}},
        {"a play refused, in the words of the map's own name",
         "PlayThisMap",
         playCopy,
         command(2, "a notice\nplay-map: .play-this-map.tmx: the tile at line 31, column 9 of "
                    "the level: a flipped tile\n"),
         playArguments,
         {"log a notice", "error play-map: terrain.tmx: the tile at line 31, column 9"}},
        {"a check, which waits for its verdict",
         "CheckThisMap",
         checkCopy,
         command(0, std::string("ok    the map ") + checkCopy + "\nThe check passes.\n"),
         checkArguments,
         {"log Checking", std::string("log ok    the map ") + mapPath, "log The check passes."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result = run({}, {c.answer}, {std::string("trigger ") + c.action});
        // Nothing saves the map: Tiled's TMX writer writes what it shows to the copy, beside it.
        EXPECT_EQ(callsOf(result, {"trigger"}), std::vector<std::string>());
        const std::vector<json> written = calls(result, "writeMap");
        ASSERT_EQ(written.size(), 1u) << result["asked"].dump();
        EXPECT_EQ(written[0].value("format", ""), "tmx");
        EXPECT_EQ(written[0].value("path", ""), c.copy);
        EXPECT_EQ(written[0].value("map", ""), mapPath);

        const std::vector<json> started = calls(result, "start");
        ASSERT_EQ(started.size(), 1u) << result["asked"].dump();
        EXPECT_EQ(started[0].value("program", ""), "/bin/sh");
        EXPECT_EQ(started[0].value("workingDirectory", ""), "/levels");
        const json arguments = started[0]["arguments"];
        ASSERT_EQ(arguments.size(), c.arguments.size() + 2) << started[0].dump();
        // The shell's script joins the error stream to the output, so that a message written to
        // either one reaches the Console.
        EXPECT_NE(arguments[1].get<std::string>().find("2>&1"), std::string::npos);
        // The first two arguments belong to the shell; the command itself begins at the third. The
        // size was asserted above, so the offset cannot run past the end.
        EXPECT_EQ(std::vector<std::string>(arguments.begin() + 2, arguments.end()), c.arguments);

        const std::vector<std::string> shown = callsOf(result, {"log", "error", "warn"});
        // The count is compared first: the loop below only checks how each text starts, so an
        // extra message would otherwise go unnoticed or the index would leave the list.
        ASSERT_EQ(shown.size(), c.shown.size()) << result["asked"].dump();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rfind(c.shown[i], 0), 0u) << shown[i];
        }
    }

    // A copy Tiled cannot write runs nothing; a command that never ends is ended, so that no
    // process of Tiled's outlives it, and says so.
    const json unwritable =
        run({}, {command(0, "")}, {"trigger PlayThisMap"}, {{"unwritable", {playCopy}}});
    // Without a written copy there is nothing to run, and an older copy must not be played in its
    // place. The one error names the path that could not be written.
    EXPECT_TRUE(calls(unwritable, "start").empty());
    ASSERT_EQ(calls(unwritable, "error").size(), 1u) << unwritable["asked"].dump();
    EXPECT_NE(callsOf(unwritable, {"error"})[0].find(playCopy), std::string::npos);
    json endless = command(0, "");
    endless["endless"] = true;
    const json stopped = run({}, {endless}, {"trigger CheckThisMap"});
    EXPECT_EQ(calls(stopped, "kill").size(), 1u) << stopped["asked"].dump();
    const std::vector<std::string> errors = callsOf(stopped, {"error"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("did not run to its end"), std::string::npos) << errors[0];
}

TEST_F(TiledExtension, ACheckShowsItsLinesInTheOrderItPrintedThemTheFailuresAsErrors) {
    const std::string checking = "Checking the level: the search takes a few seconds.\n";
    struct Case {
        const char* name;
        json answer;
        std::vector<std::string> shown; // each call's kind and the start of its text
    };
    // A line's kind follows from its text and the exit status together. A FAIL line is an error
    // where it stands, and the lines after it remain plain log lines. When the status is not 0 and
    // no line says FAIL, the last line becomes the error, so a failure is never shown as log lines
    // alone.
    const Case cases[] = {
        {"a failing check, the picture and the time after its FAIL",
         command(1, checking + "ok    size: 200 x 76\n" + stuckAtAStep + "\nok    closed: no\n" +
                        "picture: /game/build/level-check/level-map.png\nChecked in 3 s.\n"),
         {"log Checking the level", "log ok    size", "error FAIL  play-through",
          "log ok    closed", "log picture: ", "log Checked in 3 s."}},
        {"a passing check, its tightest place a warning in its place",
         command(0, checking + "ok    size: 200 x 76\n" + tightest + "\nThe check passes.\n"),
         {"log Checking the level", "log ok    size", "warn ok    tightest place: x 33, y 51",
          "log The check passes."}},
        {"a refused map: its one line, after what the tool said before it",
         command(2, "a notice\nplay-map: the map is refused\n"),
         {"log a notice", "error play-map: the map is refused"}},
        {"a check that died without a FAIL says its last line",
         command(1, "Xvfb did not start\n"),
         {"error Xvfb did not start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result = run({}, {c.answer}, {"trigger CheckThisMap"});
        std::vector<std::string> shown = callsOf(result, {"log", "error", "warn"});
        ASSERT_FALSE(shown.empty());
        // The extension's own opening line, compared in full and then taken off, so that the cases
        // list only what the check printed.
        EXPECT_EQ(shown.front(), std::string("log Checking ") + mapPath + " as Tiled shows it...");
        shown.erase(shown.begin());
        ASSERT_EQ(shown.size(), c.shown.size()) << result["asked"].dump();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rfind(c.shown[i], 0), 0u) << shown[i];
        }
    }
}

TEST_F(TiledExtension, AnEarlierAnswerIsMarkedOutOfDateByTheNextCheck) {
    const json failing = command(1, stuckAtAStep + "\n");
    const json passing = command(0, "The check passes.\n");
    // Kept from a failing close, for this map.
    const json kept = {{lastCheckPath, "0a1b  terrain.tmx\nWhen Tiled last closed, the check of "
                                       "this map failed:\n" +
                                           stuckAtAStep + "\n"}};
    struct Case {
        const char* name;
        json files;
        // One answer for each check the steps trigger, used in order. The step "open" runs no
        // command, so it has no entry here.
        std::vector<json> checks;
        std::vector<std::string> steps;
        std::vector<std::string> shown; // the issues and the Console's header, in order
    };
    // "Checked again" stands after the old answer and before the new one. It is expected only
    // where an earlier issue exists to be marked, whether that was an error, a warning or a line
    // kept from the last close.
    const Case cases[] = {
        {"a failing check, then a passing one",
         {},
         {failing, passing},
         {"trigger CheckThisMap", "trigger CheckThisMap"},
         {"error FAIL", "warn Checked again"}},
        {"a failing check, then the same FAIL again: out of date, then current",
         {},
         {failing, failing},
         {"trigger CheckThisMap", "trigger CheckThisMap"},
         {"error FAIL", "warn Checked again", "error FAIL"}},
        {"a passing check's tightest place, then another check",
         {},
         {command(0, tightest + "\n"), passing},
         {"trigger CheckThisMap", "trigger CheckThisMap"},
         {"warn ok    tightest place", "warn Checked again"}},
        {"the lines kept from the last close, then a passing check",
         kept,
         {passing},
         {"open", "trigger CheckThisMap"},
         {"log When Tiled last closed, the check of this map failed:", "error FAIL",
          "warn Checked again"}},
        {"a first check passing: nothing to mark", {}, {passing}, {"trigger CheckThisMap"}, {}},
        {"lines kept for another map",
         {{lastCheckPath, "0a1b  other.tmx\nWhen\n" + stuckAtAStep}},
         {},
         {"open"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result = run(c.files, c.checks, c.steps);
        std::vector<std::string> shown;
        for (const std::string& call : callsOf(result, {"log", "error", "warn"})) {
            // Ordinary log lines are dropped, as the other tests cover them, but the header of the
            // kept lines is a log line too and has to stay: without it, a header wrongly shown for
            // another map would pass.
            const bool header = call.rfind("log When", 0) == 0;
            if (header || call.rfind("log", 0) != 0) {
                shown.push_back(call);
            }
        }
        ASSERT_EQ(shown.size(), c.shown.size()) << result["asked"].dump();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rfind(c.shown[i], 0), 0u) << shown[i];
        }
        // Each answer's errors say which check gave them, so an error never passes for a newer one.
        std::vector<std::string> errors = callsOf(result, {"error"});
        // The prefixes compared above cannot tell two checks apart when both give the same FAIL,
        // so neighbouring errors are compared in full. With fewer than two errors the loop does
        // not run.
        for (size_t i = 1; i < errors.size(); ++i) {
            EXPECT_NE(errors[i], errors[i - 1]);
        }
    }
}

TEST_F(TiledExtension, TheRouteTheCheckWroteReplacesTheRouteLayerAsOneUndoStep) {
    const json terrain = {{"name", "terrain"}, {"tile", true}};
    // A second layer above the terrain, so that "right above the terrain" (index 1) differs from
    // "on top of all layers" (index 2).
    const json starts = {{"name", "starts"}, {"locked", true}};
    // Its single point at 10, 20 lies nowhere on the new route, so the objects found at the end
    // tell whether this layer was kept or replaced.
    const json earlierRoute = {{"name", routeLayer},
                               {"locked", true},
                               {"objects",
                                {{{"name", "jump"},
                                  {"shape", pointShape},
                                  {"x", 10},
                                  {"y", 20},
                                  {"polygon", json::array()}}}}};
    const json written = {{routePath, route.dump()}};
    json failingRoute = route;
    failingRoute["reachesEnds"] = false;
    // Only the leg to the right remains, and no tightest place, so three objects are expected: one
    // line, one jump and one run.
    failingRoute["legs"].erase(1);
    failingRoute["tightest"] = nullptr;

    // The layer the route above gives, in map px: each point's cells times the tile's 16 px,
    // a polyline's points from its first.
    const json rightLeg = {
        {"name", "route to the right end"},
        {"shape", polylineShape},
        {"x", 504},
        {"y", 848},
        {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 24}, {"y", -24}}, {{"x", 56}, {"y", 0}}}}};
    const json leftLeg = {{"name", "route to the left end"},
                          {"shape", polylineShape},
                          {"x", 560},
                          {"y", 848},
                          {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", -240}, {"y", 0}}}}};
    // The coordinates are doubles here and whole numbers elsewhere; json compares numbers by
    // value, so 504.0 equals 504. The empty polygon is needed because objects are compared with
    // all their keys.
    const auto point = [](const char* name, double x, double y) {
        return json{
            {"name", name}, {"shape", pointShape}, {"x", x}, {"y", y}, {"polygon", json::array()}};
    };
    // The order counts, since the lists are compared as arrays: the lines of both legs come first,
    // then the jumps, the runs and the tightest place.
    const json shownRoute = {rightLeg, leftLeg, point("jump", 504, 848), point("run", 512, 848),
                             point("tightest place", 532, 816)};

    struct Case {
        const char* name;
        json layers;
        json answer;
        size_t routeAt; // where the route layer is among the map's layers
        json objects;   // its objects
        bool oneStep;   // whether the map's undo history takes one step, or none
    };
    // The exit status decides before the route file does: with status 2 the layer stays although a
    // route was written, while a failing check with status 1 still shows its route. Where two old
    // layers lie at indexes 0 and 3, both go and the new one ends up at 1, between the terrain and
    // the starts.
    const Case cases[] = {
        {"a passing check's route, on a map that shows none: right above the terrain",
         {terrain, starts},
         command(0, "The check passes.\n", written),
         1,
         shownRoute,
         true},
        {"a failing check's best route so far, in place of an earlier route's two layers",
         {earlierRoute, terrain, starts, earlierRoute},
         command(1, stuckAtAStep + "\n", {{routePath, failingRoute.dump()}}),
         1,
         json::array({rightLeg, point("jump", 504, 848), point("run", 512, 848)}),
         true},
        {"the route the map already shows: no step",
         {terrain, {{"name", routeLayer}, {"locked", true}, {"objects", shownRoute}}, starts},
         command(0, "The check passes.\n", written),
         1,
         shownRoute,
         false},
        {"a check that wrote no route: the earlier one stays, said to be earlier",
         {terrain, earlierRoute},
         command(0, "The check passes.\n"),
         1,
         earlierRoute["objects"],
         false},
        {"a refused map: the map is left as it is, whatever the route file",
         {terrain, earlierRoute},
         command(2, "play-map: refused\n", written),
         1,
         earlierRoute["objects"],
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result = run({}, {c.answer}, {"trigger CheckThisMap"}, {{"layers", c.layers}});
        const std::vector<json> routes = routeLayersIn(result);
        ASSERT_EQ(routes.size(), 1u) << result["layers"].dump();
        EXPECT_EQ(result["layers"][c.routeAt].value("name", ""), routeLayer)
            << result["layers"].dump();
        EXPECT_TRUE(routes[0].value("locked", false));
        EXPECT_EQ(routes[0]["objects"], c.objects) << routes[0]["objects"].dump(1);
        // The whole list is compared, so a layer edit outside the macro or a change of the tile
        // selection would show up as a further entry.
        EXPECT_EQ(undoSteps(result),
                  c.oneStep ? std::vector<std::string>{"macro Show the route the check found"}
                            : std::vector<std::string>())
            << result["asked"].dump();
        // Adding or replacing a layer must not move the designer's current layer, or the next
        // brush stroke would go to the route layer.
        EXPECT_EQ(result.value("currentLayer", ""), "terrain");
    }

    // A route file that holds no route is said to, and changes nothing.
    json noRoute = route;
    // A point with one coordinate instead of two, in the first leg only. The other leg is still
    // well formed, yet no part of the route may be shown.
    noRoute["legs"][0]["path"][1] = {33.0};
    const json result = run({}, {command(0, "", {{routePath, noRoute.dump()}})},
                            {"trigger CheckThisMap"}, {{"layers", {terrain}}});
    EXPECT_TRUE(routeLayersIn(result).empty());
    const std::vector<std::string> warnings = callsOf(result, {"warn"});
    ASSERT_EQ(warnings.size(), 1u) << result["asked"].dump();
    EXPECT_NE(warnings[0].find("holds no route"), std::string::npos) << warnings[0];
}

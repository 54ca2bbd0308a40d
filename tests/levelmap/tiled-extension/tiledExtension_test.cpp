// The project's Tiled extension, run by Node.js with Tiled's scripting API stood in
// (tests/support/tiledStandIn.js): which cells an activated issue selects and where it centres
// the view, what a check shows where and in which order, and that an answer of an earlier check
// never stands as the current one.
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
constexpr int tilePixels = 16; // the stand-in map's tiles
const char* const mapPath = "/levels/terrain.tmx";
const char* const projectPath = "/levels/terrain.tiled-project";
const char* const lastCheckPath = "/levels/last-check.txt";

// The project file as scripts/edit-level writes it, with its "Check this map" command.
const char* const project = R"({"commands": [{"name": "Check this map",
    "command": "/game/scripts/play-map",
    "arguments": "--check %mapfile \"/game/build/bin\" \"/game/build/level-check\"",
    "workingDirectory": "/levels"}]})";

// A FAIL of the play-through search that got stuck two cells before the step that stops it.
const std::string stuckAtAStep =
    "FAIL  play-through search at 1/60 s frames: fails, gets no further right; nearest it gets: "
    "x 29, y 52 (line 53, column 30), feet at world x 996, y 1696, where a step at x 31, y 50 "
    "(line 51, column 32) rises 120 px, higher than a 100 px jump";

struct Cell {
    int x, y;
};

class TiledExtension : public ::testing::Test {
protected:
    void SetUp() override {
        if (runCommand("command -v node").status != 0) {
            GTEST_SKIP() << "Node.js is not installed (Debian package nodejs)";
        }
    }

    // What the extension asked of Tiled, in order, given the files there are, what each command
    // it runs prints (with its status), and the designer's steps.
    json run(const json& files, const std::vector<json>& checks,
             const std::vector<std::string>& steps) {
        json scenario = {{"map", mapPath}, {"files", files}, {"checks", checks}, {"steps", steps}};
        scenario["files"][projectPath] = project;
        const fs::path path = folder.path() / "scenario.json";
        std::ofstream(path) << scenario.dump();
        const CommandRun node = runCommand(
            "node " + quoted(fs::path(SOURCE_DIR) / "tests/support/tiledStandIn.js") + " " +
            quoted(fs::path(SOURCE_DIR) / "tools/levelmap/tiled-extension/check-this-map.js") +
            " " + quoted(path));
        EXPECT_EQ(node.status, 0) << printed(node);
        if (node.status != 0 || node.lines.empty()) {
            return json::array();
        }
        return json::parse(node.lines.back(), nullptr, false);
    }

    // The calls of these kinds, with their texts.
    static std::vector<std::string> callsOf(const json& asked,
                                            const std::vector<std::string>& kinds) {
        std::vector<std::string> calls;
        for (const json& call : asked) {
            const std::string kind = call.value("call", "");
            if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
                calls.push_back(kind + " " + call.value("text", ""));
            }
        }
        return calls;
    }

    TempDirectory folder{"tiledExtension"};
};

json check(int status, const std::string& output) {
    return {{"status", status}, {"output", output}};
}
} // namespace

TEST_F(TiledExtension, AnActivatedIssueSelectsTheCellsItNamesAndCentresOnTheCause) {
    struct Case {
        const char* name;
        std::string line;
        std::vector<Cell> selected; // the first is the one the view centres on
    };
    const std::string stuck = "FAIL  play-through search at 1/60 s frames: fails, gets no "
                              "further right; nearest it gets: x 12, y 40 (line 41, column 13), "
                              "feet at world x 420, y 1312";
    const Case cases[] = {
        {"a step, before the place it got stuck", stuckAtAStep, {{31, 50}, {29, 52}}},
        {"a ceiling",
         stuck + ", where a ceiling at x 14, y 36 (line 37, column 15) leaves 90 px, too low for "
                 "the 142 px box",
         {{14, 36}, {12, 40}}},
        {"a gap, by its near cell",
         stuck + ", where a gap from x 15, y 41 (line 42, column 16) to x 21, y 41 (line 42, "
                 "column 22) is 600 px wide, wider than a running jump (500 px)",
         {{15, 41}, {12, 40}}},
        {"no cause", stuck, {{12, 40}}},
        {"a place of its own",
         "FAIL  ground under the start: none; there: x 5, y 7 (line 8, column 6)",
         {{5, 7}}},
        {"a refusal in the level file's lines and columns",
         "play-map: terrain.tmx: the tile at line 31, column 9 of the level: a flipped tile",
         {{8, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json asked =
            run({}, {check(1, c.line + "\n")}, {"trigger CheckThisMap", "activate 0"});
        std::vector<json> selections, centres;
        for (const json& call : asked) {
            const std::string kind = call.value("call", "");
            if (kind == "select" || kind == "addToSelection") {
                selections.push_back(call["rect"]);
                EXPECT_EQ(kind == "select", selections.size() == 1) << "the selection is not new";
            } else if (kind == "centerOn") {
                centres.push_back(call);
            }
        }
        ASSERT_EQ(selections.size(), c.selected.size()) << asked.dump();
        for (size_t i = 0; i < selections.size(); ++i) {
            EXPECT_EQ(
                selections[i],
                json({{"x", c.selected[i].x}, {"y", c.selected[i].y}, {"width", 1}, {"height", 1}}))
                << "cell " << i;
        }
        ASSERT_EQ(centres.size(), 1u) << asked.dump();
        EXPECT_EQ(centres[0].value("x", 0.0), (c.selected[0].x + 0.5) * tilePixels);
        EXPECT_EQ(centres[0].value("y", 0.0), (c.selected[0].y + 0.5) * tilePixels);
    }
    // A line that names no place gives an issue that goes nowhere.
    const json asked = run({}, {check(1, "FAIL  size: no blocks\n")}, {"trigger CheckThisMap"});
    ASSERT_EQ(callsOf(asked, {"error"}).size(), 1u) << asked.dump();
    for (const json& call : asked) {
        if (call.value("call", "") == "error") {
            EXPECT_FALSE(call.value("activatable", true));
        }
    }
}

TEST_F(TiledExtension, ACheckShowsItsLinesInTheOrderItPrintedThemTheFailuresAsErrors) {
    const std::string checking = "Checking the level: the search takes a few seconds.\n";
    struct Case {
        const char* name;
        json answer;
        std::vector<std::string> shown; // each call's kind and the start of its text
    };
    const Case cases[] = {
        {"a failing check, the picture and the time after its FAIL",
         check(1, checking + "ok    size: 200 x 76\n" + stuckAtAStep + "\nok    closed: no\n" +
                      "picture: /game/build/level-check/level-map.png\nChecked in 3 s.\n"),
         {"log Checking the level", "log ok    size", "error FAIL  play-through",
          "log ok    closed", "log picture: ", "log Checked in 3 s."}},
        {"a passing check",
         check(0, checking + "ok    size: 200 x 76\nThe check passes.\n"),
         {"log Checking the level", "log ok    size", "log The check passes."}},
        {"a refused map: its one line, after what the tool said before it",
         check(2, "a notice\nplay-map: the map is refused\n"),
         {"log a notice", "error play-map: the map is refused"}},
        {"a check that died without a FAIL says its last line",
         check(1, "Xvfb did not start\n"),
         {"error Xvfb did not start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json asked = run({}, {c.answer}, {"trigger CheckThisMap"});
        // The project's command, as it stands, with both its streams in one.
        const auto started = std::find_if(asked.begin(), asked.end(), [](const json& call) {
            return call.value("call", "") == "start";
        });
        ASSERT_NE(started, asked.end()) << asked.dump();
        EXPECT_EQ(started->value("program", ""), "/bin/sh");
        EXPECT_EQ(started->value("workingDirectory", ""), "/levels");
        const json arguments = (*started)["arguments"];
        ASSERT_EQ(arguments.size(), 7u) << started->dump();
        EXPECT_NE(arguments[1].get<std::string>().find("2>&1"), std::string::npos);
        EXPECT_EQ(std::vector<std::string>(arguments.begin() + 2, arguments.end()),
                  (std::vector<std::string>{"/game/scripts/play-map", "--check", mapPath,
                                            "/game/build/bin", "/game/build/level-check"}));

        std::vector<std::string> shown = callsOf(asked, {"log", "error", "warn"});
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), std::string("log Checking ") + mapPath + "...");
        shown.erase(shown.begin());
        ASSERT_EQ(shown.size(), c.shown.size()) << asked.dump();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rfind(c.shown[i], 0), 0u) << shown[i];
        }
    }
}

TEST_F(TiledExtension, AnEarlierAnswerIsMarkedOutOfDateByTheNextCheck) {
    const json failing = check(1, stuckAtAStep + "\n");
    const json passing = check(0, "The check passes.\n");
    // Kept from a failing close, for this map.
    const json kept = {{lastCheckPath, "0a1b  terrain.tmx\nWhen Tiled last closed, the check of "
                                       "this map failed:\n" +
                                           stuckAtAStep + "\n"}};
    struct Case {
        const char* name;
        json files;
        std::vector<json> checks;
        std::vector<std::string> steps;
        std::vector<std::string> shown; // the issues and the Console's header, in order
    };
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
        const json asked = run(c.files, c.checks, c.steps);
        std::vector<std::string> shown;
        for (const std::string& call : callsOf(asked, {"log", "error", "warn"})) {
            const bool header = call.rfind("log When", 0) == 0;
            if (header || call.rfind("log", 0) != 0) {
                shown.push_back(call);
            }
        }
        ASSERT_EQ(shown.size(), c.shown.size()) << asked.dump();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rfind(c.shown[i], 0), 0u) << shown[i];
        }
        // Each answer's errors say which check gave them, so an error never passes for a newer one.
        std::vector<std::string> errors = callsOf(asked, {"error"});
        for (size_t i = 1; i < errors.size(); ++i) {
            EXPECT_NE(errors[i], errors[i - 1]);
        }
    }
}

// The one-command editing loop, on a copy of the level, with the designer's part played by a
// script that paints into the working map and has the real Tiled save it: what Tiled saves comes
// back auto-tiled into the level and its map; a map that is refused, or a level that fails the
// report, leaves both exactly as they were and keeps the designer's map for another try.
#include "level/levelWriter.h"
#include "world.h"

#include "support/commandRun.h"
#include "support/fileEvents.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
constexpr unsigned flippedHorizontally = 0x80000000u; // Tiled's flag bit in a global tile id
constexpr double checkLimit = 600.0; // s: a failing check, sanitised on two busy cores

// A rectangle of cells, 0-based as Tiled counts them, painted with one global tile id.
struct Paint {
    int firstRow, lastRow, firstColumn, lastColumn;
    unsigned globalId;
};

// The designer's session in Tiled: the paint written into the working map's CSV, then the map
// saved by Tiled itself, headless, with its settings kept away from the user's.
const char* const designerScript = R"(#!/usr/bin/env bash
set -euo pipefail
[ "$1" != --help ] || exit 0
map=${@: -1}
# What the extension would find beside the map as Tiled opens it.
if [ -n "${SEEN:-}" ] && [ -e "$(dirname "$map")/last-check.txt" ]; then
    cp "$(dirname "$map")/last-check.txt" "$SEEN"
fi
# A designer who stays in Tiled until told to close it.
if [ -n "${HOLD:-}" ]; then
    : >"$HOLD.opened"
    cat "$HOLD" >/dev/null
fi
python3 - "$map" "$PAINT" <<'PAINT'
import sys
path, (first_row, last_row, first_column, last_column, gid) = sys.argv[1], sys.argv[2].split()
text = open(path).read()
start = text.index('<data encoding="csv">') + len('<data encoding="csv">')
end = text.index('</data>', start)
rows = [row.rstrip(',').split(',') for row in text[start:end].split()]
for y in range(int(first_row), int(last_row) + 1):
    for x in range(int(first_column), int(last_column) + 1):
        rows[y][x] = gid
csv = ',\n'.join(','.join(row) for row in rows)
open(path, 'w').write(text[:start] + '\n' + csv + '\n' + text[end:])
PAINT
home=$(dirname "$map")/tiled-home
mkdir -p "$home"
env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home" XDG_RUNTIME_DIR="$home" \
    tiled --export-map tmx "$map" "$map.saved.tmx"
rm -rf "$home"
mv "$map.saved.tmx" "$map"
[ -z "${DELETE:-}" ] || rm "$map"
)";

TileGrid gridOf(const std::string& text) {
    std::istringstream in(text);
    return parseTileCodes(in);
}

class EditLevel : public ::testing::Test {
protected:
    void SetUp() override {
        if (runCommand("command -v tiled").status != 0) {
            GTEST_SKIP() << "Tiled is not installed (Debian package tiled)";
        }
        ASSERT_FALSE(root.path().empty());
        for (const char* folder :
             {"scripts", "terrainFile", "docs", "tools/levelmap/tiled-extension"}) {
            fs::create_directories(root.path() / folder);
        }
        for (const char* file :
             {"scripts/edit-level", "scripts/play-map", "scripts/xvfb-session",
              "terrainFile/terrain.txt", "terrainFile/terrain.tsx", "docs/level-map.png",
              "tools/levelmap/tiled-extension/check-this-map.js"}) {
            fs::copy_file(fs::path(SOURCE_DIR) / file, root.path() / file);
        }
        const fs::path designer = root.path() / "designer";
        std::ofstream(designer) << designerScript;
        fs::permissions(designer, fs::perms::owner_all);
        shippedLevel = contentsOf(level());
        shippedPicture = contentsOf(picture());
    }

    // The loop as a designer starts it, with the tests' own tool and the designer's script in
    // Tiled's place.
    // seen, when given, gets a copy of what was kept for Tiled beside the map as Tiled opened it.
    // extra: more of edit-level's environment, as NAME=VALUE words.
    CommandRun editLevel(const Paint& paint, const fs::path& seen = {},
                         const std::string& extra = "") {
        std::ostringstream cells;
        cells << paint.firstRow << " " << paint.lastRow << " " << paint.firstColumn << " "
              << paint.lastColumn << " " << paint.globalId;
        return runCommand("env " + extra + " PAINT=" + shellQuoted(cells.str()) +
                          " SEEN=" + quoted(seen) + " LEVELMAP=" + shellQuoted(LEVELMAP_PATH) +
                          " BUILD_DIR=" + quoted(root.path() / "build") +
                          " TILED=" + quoted(root.path() / "designer") + " " +
                          quoted(root.path() / "scripts/edit-level"));
    }

    fs::path level() const { return root.path() / "terrainFile/terrain.txt"; }
    fs::path picture() const { return root.path() / "docs/level-map.png"; }
    fs::path workingMap() const { return root.path() / "build/level-edit/terrain.tmx"; }

    // The project's command of that name as Tiled runs it on the working map, with standard
    // error, which Tiled shows in its Issues view, written to a file of its own.
    // The extension runs "Check this map" with --wait appended, given as more.
    std::string projectCommand(const std::string& name, const fs::path& errors,
                               const std::string& more = "") const {
        std::ifstream in(root.path() / "build/level-edit/terrain.tiled-project");
        const nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
        for (const nlohmann::json& command : project.value("commands", nlohmann::json::array())) {
            if (command.value("name", "") == name) {
                std::string arguments = command.value("arguments", "");
                const std::string mapFile = "%mapfile";
                arguments.replace(arguments.find(mapFile), mapFile.size(), quoted(workingMap()));
                return "(cd " + shellQuoted(command.value("workingDirectory", "")) + " && " +
                       shellQuoted(command.value("command", "")) + " " + arguments + more + " 2>" +
                       quoted(errors) + ")";
            }
        }
        ADD_FAILURE() << "the project has no command \"" << name << "\"";
        return "false";
    }

    // Only the level and its tileset, and only the map: nothing stray beside them.
    void expectNothingStray() const {
        EXPECT_EQ(entriesIn(root.path() / "terrainFile"), 2u) << "a temporary file was left";
        EXPECT_EQ(entriesIn(root.path() / "docs"), 1u) << "a temporary file was left";
    }

    TempDirectory root{"editLevel"};
    std::string shippedLevel, shippedPicture;
};
} // namespace

TEST_F(EditLevel, WhatTiledSavesComesBackAutoTiledIntoTheLevelAndItsMap) {
    // Plain dirt (code 10, Tiled's id 11) painted alone in the sky over the first hill, at line
    // 50, column 107, comes back as a lone grassy block, code 25.
    const int row = 49, column = 106;
    // The new files take the old ones' permissions, not those of the temporary files they were
    // written to, which are the owner's alone.
    using fs::perms;
    const perms levelPermissions = perms::owner_read | perms::owner_write | perms::group_read |
                                   perms::group_write | perms::others_read;
    const perms picturePermissions = perms::owner_read | perms::owner_write | perms::group_read;
    fs::permissions(level(), levelPermissions);
    fs::permissions(picture(), picturePermissions);
    const CommandRun run = editLevel({row, row, column, column, 11});
    ASSERT_EQ(run.status, 0) << printed(run);
    EXPECT_TRUE(fs::status(level()).permissions() == levelPermissions)
        << "terrain.txt lost its permissions";
    EXPECT_TRUE(fs::status(picture()).permissions() == picturePermissions)
        << "the level map lost its permissions";

    TileGrid want = gridOf(shippedLevel);
    ASSERT_EQ(want[row][column], 0u);
    want[row][column] = 25;
    EXPECT_EQ(contentsOf(level()), formatLevel(want)) << "not the shipped layout, or not the paint";
    EXPECT_NE(contentsOf(picture()), shippedPicture) << "the level map was not redrawn";
    EXPECT_FALSE(fs::exists(workingMap())) << "the working map outlived a finished edit";
    expectNothingStray();
}

TEST_F(EditLevel, ARefusedMapOrAFailingReportChangesNothingAndKeepsTheDesignersMap) {
    struct Case {
        const char* name;
        Paint paint;
        int status;
        const char* because;
        const char* header; // what Tiled's Console says above the kept lines next time
    };
    const char* const refused = "When Tiled last closed, the level tool refused this map:";
    const Case cases[] = {
        {"a flipped tile",
         {49, 49, 106, 106, flippedHorizontally | 11u},
         2,
         "flipped or rotated",
         refused},
        {"a tile past the sheet", {49, 49, 106, 106, 101}, 2, "line 50, column 107", refused},
        // The ground under the player's start dug out down to the bottom: it falls out.
        {"no ground under the start",
         {53, 75, 28, 33, 0},
         1,
         "nothing below",
         "When Tiled last closed, the check of this map failed:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root.path() / "build/level-edit");
        const CommandRun run = editLevel(c.paint);
        EXPECT_EQ(run.status, c.status) << printed(run);
        EXPECT_NE(printed(run).find(c.because), std::string::npos) << printed(run);
        EXPECT_NE(printed(run).find("terrain.txt is unchanged"), std::string::npos) << printed(run);
        EXPECT_EQ(contentsOf(level()), shippedLevel);
        EXPECT_EQ(contentsOf(picture()), shippedPicture);
        ASSERT_TRUE(fs::exists(workingMap())) << "the designer's map was lost";
        EXPECT_NE(contentsOf(workingMap()).find("," + std::to_string(c.paint.globalId) + ","),
                  std::string::npos)
            << "the kept map is not the one the designer saved";
        std::istringstream kept(contentsOf(root.path() / "build/level-edit/last-check.txt"));
        std::string checksum, header, line;
        std::getline(kept, checksum);
        std::getline(kept, header);
        std::getline(kept, line);
        EXPECT_EQ(header, c.header);
        EXPECT_NE(line.find(c.because), std::string::npos) << line;
        expectNothingStray();
    }
}

TEST_F(EditLevel, AFreshMapOpensOnTheStartAndKeepsTheDesignersOwnChoicesInTiled) {
    // Tiled keeps Map > AutoMap While Drawing in the project's session, beside the view the last
    // map was left at.
    const fs::path session = root.path() / "build/level-edit/terrain.tiled-session";
    fs::create_directories(session.parent_path());
    std::ofstream(session) << R"({"automapping.whileDrawing": true, "fileStates":
        {"terrain.tmx": {"scale": 4, "viewCenter": {"x": 1, "y": 1}}}})";
    // The designer closes Tiled on the map as exported.
    const CommandRun run = editLevel({49, 49, 106, 106, 0});
    ASSERT_EQ(run.status, 0) << printed(run);
    EXPECT_EQ(contentsOf(level()), shippedLevel);

    std::ifstream in(session);
    const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(kept.is_discarded()) << "the session is not Tiled's JSON";
    EXPECT_EQ(kept.value("automapping.whileDrawing", false), true)
        << "the designer's AutoMap While Drawing was turned off";
    const nlohmann::json view = kept["fileStates"]["terrain.tmx"];
    EXPECT_EQ(view.value("scale", 0.0), 1.5) << "the fresh map opened at the old map's view";
    EXPECT_GT(view["viewCenter"].value("x", 0.0), 1.0);
    // The project, its session, its extensions folder, the two AutoMapping files and what Tiled
    // said.
    EXPECT_EQ(entriesIn(session.parent_path()), 6u) << "a temporary file was left";
}

TEST_F(EditLevel, ACheckThatFailsPutsEachFailLineWhereTiledMakesAnIssueAndKeepsItForTiled) {
    // A stone wall from the top of the level to the bottom, right of the start: no way through.
    const CommandRun closed = editLevel({0, 75, 100, 102, 31});
    ASSERT_EQ(closed.status, 1) << printed(closed);
    EXPECT_EQ(contentsOf(level()), shippedLevel);
    // The FAIL line waits beside the kept map, for the extension to show when Tiled opens it,
    // after the map's checksum and name, as sha256sum gives them, and the Console's header.
    const std::string kept = contentsOf(root.path() / "build/level-edit/last-check.txt");
    const CommandRun checksum =
        runCommand("cd " + quoted(workingMap().parent_path()) + " && sha256sum terrain.tmx");
    ASSERT_EQ(checksum.lines.size(), 1u) << printed(checksum);
    EXPECT_EQ(kept.rfind(checksum.lines[0] + "\nWhen Tiled last closed, the check of this map "
                                             "failed:\nFAIL  play-through search",
                         0),
              0u)
        << kept;

    // F5 and F6 are the extension's, which runs the project's own commands: Qt takes a key bound
    // twice for neither.
    const fs::path extension = root.path() / "build/level-edit/extensions/check-this-map.js";
    ASSERT_TRUE(fs::exists(extension)) << "the project's extension is not in its folder";
    EXPECT_NE(contentsOf(extension).find("Action.shortcut = \"F6\""), std::string::npos);
    EXPECT_NE(contentsOf(extension).find("Action.shortcut = \"F5\""), std::string::npos);
    std::ifstream in(root.path() / "build/level-edit/terrain.tiled-project");
    const nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(project.value("extensionsPath", ""), "extensions");
    for (const nlohmann::json& command : project["commands"]) {
        EXPECT_EQ(command.value("shortcut", ""), "") << command.value("name", "");
    }

    // Tiled 1.8 shows what a command writes on standard output in its Console and makes an
    // error issue of each piece it reads from standard error.
    const fs::path errors = root.path() / "check-errors.txt";
    const CommandRun check = runCommand(projectCommand("Check this map", errors, " --wait"));
    EXPECT_EQ(check.status, 1) << printed(check);
    std::istringstream issues(contentsOf(errors));
    int failLines = 0;
    for (std::string line; std::getline(issues, line); ++failLines) {
        EXPECT_EQ(line.rfind("FAIL", 0), 0u) << "not a FAIL line among the issues: " << line;
    }
    EXPECT_EQ(failLines, 1) << contentsOf(errors);
    int okLines = 0;
    for (const std::string& line : check.lines) {
        EXPECT_EQ(line.find("FAIL"), std::string::npos) << "a FAIL line in the Console: " << line;
        okLines += line.rfind("ok", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(okLines, 3) << printed(check);
    EXPECT_EQ(contentsOf(level()), shippedLevel);

    // Without --wait, as from a terminal, the check returns at once and its verdict comes to a log.
    const fs::path log = root.path() / "build/level-edit/check.log";
    const CommandRun apart = runCommand(projectCommand("Check this map", errors));
    EXPECT_EQ(apart.status, 0) << printed(apart);
    ASSERT_EQ(apart.lines.size(), 1u) << printed(apart);
    EXPECT_NE(apart.lines[0].find(log.string()), std::string::npos) << apart.lines[0];
    EXPECT_TRUE(waitForContents(
        log, [](const std::string& text) { return text.find("(ended") != std::string::npos; },
        checkLimit))
        << "the check's verdict never came to " << log;
    const std::string verdict = contentsOf(log);
    EXPECT_NE(verdict.find("\nFAIL  play-through search"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("(ended with status 1)\n"), std::string::npos) << verdict;

    // Started over and closed on a level that passes: nothing waits for Tiled any more.
    fs::remove(workingMap());
    const CommandRun fresh = editLevel({49, 49, 106, 106, 11});
    ASSERT_EQ(fresh.status, 0) << printed(fresh);
    EXPECT_FALSE(fs::exists(root.path() / "build/level-edit/last-check.txt"));
}

TEST_F(EditLevel, PlayMapRefusesInOneLineWithStatusTwoAndLeavesNothingBehind) {
    const fs::path bin = fs::path(LEVELMAP_PATH).parent_path();
    const fs::path playMap = root.path() / "scripts/play-map";
    const fs::path map = root.path() / "map.tmx";
    ASSERT_EQ(runCommand(shellQuoted(LEVELMAP_PATH) + " --to-tiled " + quoted(level()) + " " +
                         quoted(map) + " " + quoted(root.path() / "terrainFile/terrain.tsx"))
                  .status,
              0);
    // The starts markers dragged ten blocks down: the game would start the player elsewhere.
    const fs::path moved = root.path() / "moved.tmx";
    std::string movedMap = contentsOf(map);
    for (const char* y : {"y=\"750\"", "y=\"775\"", "y=\"1050\""}) {
        const size_t at = movedMap.find(y);
        ASSERT_NE(at, std::string::npos) << y;
        const int pixels = std::stoi(std::string(y + 3)) + 10 * 16;
        movedMap.replace(at, std::strlen(y), "y=\"" + std::to_string(pixels) + "\"");
    }
    std::ofstream(moved) << movedMap;
    // Nesting that once ran the JSON parser's recursion out of stack.
    const fs::path deep = root.path() / "deep.json";
    std::ofstream(deep) << "{\"p\":" << std::string(100000, '[') << std::string(100000, ']')
                        << ",\"q\":0}";
    const fs::path place = root.path() / "place";
    fs::create_directories(place);
    std::ofstream(place / "a-file") << "kept";
    // A play returns before it reads the map: what it finds wrong with the map it says in the
    // tree's log, and it starts no game; what is wrong with its arguments it says at once.
    struct Case {
        const char* name;
        std::string arguments;
        const char* because;
        bool inTheMap;
    };
    const Case cases[] = {
        {"a map in a missing folder",
         quoted(root.path() / "missing/map.tmx") + " " + quoted(bin) + " " +
             quoted(place / "scratch"),
         "missing/map.tmx", true},
        {"a missing build folder",
         quoted(map) + " " + quoted(root.path() / "no-build") + " " + quoted(place / "scratch"),
         "no such build folder", false},
        {"a build folder without the tool",
         quoted(map) + " " + quoted(place) + " " + quoted(place / "scratch"), "no level tool",
         false},
        {"a scratch folder that is a file",
         quoted(map) + " " + quoted(bin) + " " + quoted(place / "a-file"), "is not a folder",
         false},
        {"a scratch folder inside a file",
         quoted(map) + " " + quoted(bin) + " " + quoted(place / "a-file/scratch"),
         "cannot make the scratch folder", false},
        {"an empty scratch folder", quoted(map) + " " + quoted(bin) + " ''", "no scratch folder",
         false},
        {"a map whose start markers moved",
         quoted(moved) + " " + quoted(bin) + " " + quoted(place / "scratch"),
         "the terrain moved 10 blocks down under the fixed start", true},
        {"a JSON map nested 100,000 deep",
         quoted(deep) + " " + quoted(bin) + " " + quoted(place / "scratch"),
         "nests more than 250 levels deep", true},
        {"too few arguments", quoted(map) + " " + quoted(bin), "usage", false},
    };
    const fs::path log = place / "scratch/play.log";
    for (const bool check : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(check ? "check: " : "play: ") + c.name);
            fs::remove_all(place / "scratch");
            const fs::path errors = root.path() / "errors.txt";
            const CommandRun run =
                runCommand("(" + quoted(playMap) + (check ? " --check " : " ") + c.arguments +
                           (check ? " --wait" : "") + " 2>" + quoted(errors) + ")");
            const std::string said = contentsOf(errors);
            if (!check && c.inTheMap) {
                EXPECT_EQ(run.status, 0) << printed(run);
                EXPECT_TRUE(said.empty()) << said;
                EXPECT_TRUE(waitForContents(
                    log, [](const std::string& text) { return !text.empty(); }, checkLimit))
                    << "the play never said why it could not play the map";
                EXPECT_NE(contentsOf(log).find(c.because), std::string::npos) << contentsOf(log);
                EXPECT_FALSE(fs::exists(place / "scratch/play.lock")) << "a game was started";
                continue;
            }
            EXPECT_EQ(run.status, 2) << printed(run);
            EXPECT_TRUE(run.lines.empty()) << printed(run);
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.because), std::string::npos) << said;
            EXPECT_EQ(entriesIn(place), 1u) << "something was left behind";
            EXPECT_EQ(contentsOf(place / "a-file"), "kept");
        }
    }
}

TEST_F(EditLevel, StagingRefusesAnEmptyPathLikeAMissingOneAndWritesNothing) {
    const fs::path map = root.path() / "map.tmx";
    const std::string tool = shellQuoted(LEVELMAP_PATH);
    ASSERT_EQ(runCommand(tool + " --to-tiled " + quoted(level()) + " " + quoted(map) + " " +
                         quoted(root.path() / "terrainFile/terrain.tsx"))
                  .status,
              0);
    const std::string before = contentsOf(map);
    for (const std::string& arguments :
         {"--stage " + quoted(map) + " ''", "--stage '' " + quoted(root.path() / "level.txt"),
          "--stage-from-here " + quoted(map) + " ''",
          "--stage " + quoted(map) + " " + quoted(root.path() / "missing/level.txt")}) {
        SCOPED_TRACE(arguments);
        const CommandRun run =
            runCommand("cd " + quoted(root.path()) + " && " + tool + " " + arguments);
        EXPECT_EQ(run.status, 2) << printed(run);
        EXPECT_EQ(run.lines.size(), 1u) << printed(run);
    }
    EXPECT_EQ(contentsOf(map), before);
    // The root holds what the fixture made and the map; nothing was staged beside them.
    EXPECT_FALSE(fs::exists(root.path() / "level.txt"));
    EXPECT_FALSE(fs::exists(root.path() / "missing"));
}

TEST_F(EditLevel, WhatWasKeptForTiledOpensOnlyWithTheMapItWasMadeFor) {
    // A stone wall right of the start fails the check: its FAIL is kept for the map.
    const Paint wall{0, 75, 100, 102, 31};
    ASSERT_EQ(editLevel(wall).status, 1);
    const fs::path seen = root.path() / "seen.txt";
    struct Case {
        const char* name;
        void (*before)(const fs::path& map);
        bool opensWithTheFail;
    };
    const Case cases[] = {
        {"the map as it was closed", [](const fs::path&) {}, true},
        {"the map changed since",
         [](const fs::path& map) { std::ofstream(map, std::ios::app) << " "; }, false},
        {"the map deleted, so exported afresh", [](const fs::path& map) { fs::remove(map); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(workingMap());
        fs::remove(seen);
        EXPECT_EQ(editLevel(wall, seen).status, 1);
        EXPECT_EQ(fs::exists(seen), c.opensWithTheFail);
        if (c.opensWithTheFail) {
            EXPECT_NE(contentsOf(seen).find("\nFAIL  play-through search"), std::string::npos);
        }
    }
}

TEST_F(EditLevel, ASecondSessionOfTheLevelSaysSoInOneLineAndTouchesNothing) {
    const fs::path hold = root.path() / "hold";
    ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
    const fs::path ended = root.path() / "first-ended";
    const CommandRun first =
        runCommand("{ env HOLD=" + quoted(hold) + " PAINT='49 49 106 106 11' LEVELMAP=" +
                   shellQuoted(LEVELMAP_PATH) + " BUILD_DIR=" + quoted(root.path() / "build") +
                   " TILED=" + quoted(root.path() / "designer") + " " +
                   quoted(root.path() / "scripts/edit-level") + " >/dev/null 2>&1; echo $? >" +
                   quoted(ended) + "; } >/dev/null 2>&1 &");
    ASSERT_EQ(first.status, 0);
    ASSERT_TRUE(waitForContents(
        root.path() / "hold.opened",
        [&](const std::string&) { return fs::exists(root.path() / "hold.opened"); }, checkLimit))
        << "the first session's Tiled never opened";
    const fs::path work = root.path() / "build/level-edit";
    const auto snapshot = [&] {
        std::string all;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work)) {
            all += entry.path().string() + "\n" + contentsOf(entry.path()) + "\n";
        }
        return all;
    };
    const std::string before = snapshot();

    const CommandRun second = editLevel({49, 49, 106, 106, 31}, {}, "");
    EXPECT_EQ(second.status, 2) << printed(second);
    ASSERT_EQ(second.lines.size(), 1u) << printed(second);
    EXPECT_NE(second.lines[0].find("open in Tiled already"), std::string::npos) << printed(second);
    EXPECT_EQ(snapshot(), before) << "the second session touched the first one's files";

    std::ofstream(hold) << "closed\n";
    ASSERT_TRUE(waitForContents(
        ended, [](const std::string& status) { return !status.empty(); }, checkLimit))
        << "the first session never ended";
    EXPECT_EQ(contentsOf(ended), "0\n");
    EXPECT_NE(contentsOf(level()), shippedLevel) << "the first session's paint was not brought in";
}

TEST_F(EditLevel, AWorkingMapGoneAtTheCloseSaysSoInOneLineAndKeepsNothing) {
    const fs::path errors = root.path() / "errors.txt";
    const CommandRun run = runCommand(
        "(env DELETE=1 PAINT='49 49 106 106 11' LEVELMAP=" + shellQuoted(LEVELMAP_PATH) +
        " BUILD_DIR=" + quoted(root.path() / "build") +
        " TILED=" + quoted(root.path() / "designer") + " " +
        quoted(root.path() / "scripts/edit-level") + " 2>" + quoted(errors) + " >/dev/null)");
    EXPECT_EQ(run.status, 2) << printed(run);
    const std::string said = contentsOf(errors);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("the working map " + workingMap().string() + " is gone"), std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(root.path() / "build/level-edit/last-check.txt"));
    EXPECT_EQ(contentsOf(level()), shippedLevel);
}

// Every file the loop writes is put in place whole; a link found at one is taken away, so that
// nothing outside is ever written.
TEST_F(EditLevel, LinksAtTheFilesTheLoopWritesAreTakenAwayNotWrittenThrough) {
    const fs::path outside = root.path() / "outside";
    fs::create_directories(outside);
    const fs::path work = root.path() / "build/level-edit";
    const char* const files[] = {"build/level-edit/last-check.txt",
                                 "build/level-edit/terrain.tiled-project",
                                 "build/level-edit/terrain.tiled-session",
                                 "build/level-edit/tiled.log",
                                 "build/level-edit/edit.lock",
                                 "build/level-edit/terrain.txt.before",
                                 "build/level-edit/extensions/check-this-map.js",
                                 "build/closed-map.tmx",
                                 "build/level-check/terrainFile/terrain.txt"};
    struct Case {
        const char* name;
        Paint paint;
        int status;
    };
    const Case cases[] = {
        {"a refused map, kept for Tiled", {49, 49, 106, 106, 101}, 2},
        {"a map that passes, brought in", {49, 49, 106, 106, 11}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int number = 0;
        for (const char* file : files) {
            const fs::path at = root.path() / file, target = outside / std::to_string(++number);
            std::ofstream(target) << "kept\n";
            fs::create_directories(at.parent_path());
            fs::remove(at);
            fs::create_symlink(target, at);
        }
        const CommandRun run = editLevel(c.paint);
        EXPECT_EQ(run.status, c.status) << printed(run);
        for (int each = 1; each <= number; ++each) {
            EXPECT_EQ(contentsOf(outside / std::to_string(each)), "kept\n")
                << "written through the link at " << files[each - 1];
        }
    }
    EXPECT_NE(contentsOf(level()), shippedLevel);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / "terrain.txt.before")));
    EXPECT_EQ(contentsOf(work / "terrain.txt.before"), shippedLevel)
        << "the level before the close was not kept";
}

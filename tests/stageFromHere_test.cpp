// levelmap --stage-from-here: the level of a map with a "play from here" marker comes out moved
// so that the marker's cell stands at the player's start, from a point or the bottom of a
// rectangle, in either of Tiled's formats and inside a group; a marker off the map is refused
// in one line and nothing is written; a map without one stages as --stage does.
#include "level/levelFile.h"
#include "level/levelShift.h"
#include "level/levelWriter.h"

#include "support/commandRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const fs::path shippedLevel = fs::path(SOURCE_DIR) / "terrainFile/terrain.txt";

std::string beforeMapEnd(const std::string& map, const std::string& layer) {
    const size_t end = map.rfind("</map>");
    return map.substr(0, end) + layer + "\n" + map.substr(end);
}

class StageFromHere : public ::testing::Test {
protected:
    CommandRun tool(const std::string& arguments) {
        return runCommand(shellQuoted(LEVELMAP_PATH) + " " + arguments);
    }

    fs::path exported(const std::string& name) {
        const fs::path map = dir.path() / name;
        const CommandRun run = tool("--to-tiled " + quoted(shippedLevel) + " " + quoted(map) + " " +
                                    quoted(fs::path(SOURCE_DIR) / "terrainFile/terrain.tsx"));
        EXPECT_EQ(run.status, 0) << printed(run);
        return map;
    }

    TempDirectory dir{"stageFromHere"};
};
} // namespace

TEST_F(StageFromHere, TheMarkersCellLandsAtTheStartInEitherFormat) {
    const LevelFile shipped = readLevelFile(shippedLevel.string());
    ASSERT_TRUE(shipped.error.empty()) << shipped.error;
    // Column 150, row 43: a point in the cell, or a rectangle standing on the cell's bottom edge.
    const std::string expected = formatLevel(shiftedToStart(shipped.grid, {150, 43}));

    const fs::path tmx = exported("point.tmx");
    const std::string tmxText = contentsOf(tmx);
    std::ofstream(tmx) << beforeMapEnd(tmxText,
                                       R"(<objectgroup id="9" name="play from here">)"
                                       R"(<object id="20" x="2405" y="700"><point/></object>)"
                                       R"(</objectgroup>)");
    const fs::path tmj = exported("rectangle.tmj");
    nlohmann::json map = nlohmann::json::parse(contentsOf(tmj));
    map["layers"].push_back({{"type", "group"},
                             {"name", "later"},
                             {"id", 20},
                             {"x", 0},
                             {"y", 0},
                             {"opacity", 1},
                             {"visible", true},
                             {"layers",
                              {{{"type", "objectgroup"},
                                {"name", "play from here"},
                                {"id", 21},
                                {"x", 0},
                                {"y", 0},
                                {"opacity", 1},
                                {"visible", true},
                                {"draworder", "topdown"},
                                {"objects",
                                 {{{"id", 30},
                                   {"x", 2390},
                                   {"y", 680},
                                   {"width", 32},
                                   {"height", 24},
                                   {"rotation", 0},
                                   {"visible", true},
                                   {"name", ""},
                                   {"type", ""}}}}}}}});
    std::ofstream(tmj) << map.dump();
    for (const fs::path& marked : {tmx, tmj}) {
        SCOPED_TRACE(marked.filename().string());
        const fs::path level = dir.path() / (marked.stem().string() + ".txt");
        const std::string before = contentsOf(marked);
        const CommandRun run = tool("--stage-from-here " + quoted(marked) + " " + quoted(level));
        ASSERT_EQ(run.status, 0) << printed(run);
        ASSERT_EQ(run.lines.size(), 1u) << printed(run);
        EXPECT_NE(run.lines.front().find("marker at x 150, y 43"), std::string::npos)
            << run.lines.front();
        EXPECT_EQ(contentsOf(level), expected);
        EXPECT_EQ(contentsOf(marked), before) << "staging changed the map";
        // The import that brings the level home takes the map as it is, marker and all.
        const fs::path home = dir.path() / "home.txt";
        ASSERT_EQ(tool("--stage " + quoted(marked) + " " + quoted(home)).status, 0);
        EXPECT_EQ(contentsOf(home), contentsOf(shippedLevel));
    }
}

TEST_F(StageFromHere, AMarkerOffTheMapIsRefusedAndNoMarkerStagesFromTheStart) {
    const fs::path map = exported("map.tmx");
    const std::string exportedMap = contentsOf(map);
    const fs::path level = dir.path() / "level.txt";
    for (const char* place :
         {R"(x="99999" y="700")", R"(x="-20" y="700")", R"(x="40" y="-4")", R"(x="40" y="5000")"}) {
        SCOPED_TRACE(place);
        std::ofstream(map) << beforeMapEnd(exportedMap,
                                           std::string(R"(<objectgroup id="9" name="play from )"
                                                       R"(here"><object id="20" )") +
                                               place + "><point/></object></objectgroup>");
        const CommandRun run = tool("--stage-from-here " + quoted(map) + " " + quoted(level));
        EXPECT_EQ(run.status, 2) << printed(run);
        ASSERT_EQ(run.lines.size(), 1u) << printed(run);
        EXPECT_NE(run.lines.front().find("lies outside the map"), std::string::npos)
            << run.lines.front();
        EXPECT_FALSE(fs::exists(level)) << "a refused stage wrote the level";
    }
    // An empty "play from here" layer, as the export makes it, and no layer at all.
    for (const std::string& unmarked :
         {beforeMapEnd(exportedMap, R"(<objectgroup id="9" name="play from here"/>)"),
          exportedMap}) {
        std::ofstream(map) << unmarked;
        const CommandRun run = tool("--stage-from-here " + quoted(map) + " " + quoted(level));
        ASSERT_EQ(run.status, 0) << printed(run);
        EXPECT_TRUE(run.lines.empty()) << printed(run);
        EXPECT_EQ(contentsOf(level), contentsOf(shippedLevel));
    }
}

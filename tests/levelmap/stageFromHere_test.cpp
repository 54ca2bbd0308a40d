// levelmap --stage-from-here: the level of a map with a "play from here" marker comes out moved by
// whole cells so that the player's box starts nearest the marker, from a point or the bottom of a
// rectangle, in either of Tiled's formats and inside a group, from where Tiled draws it (offsets,
// rotation); hidden markers do not count, and of several the first is used and the others named;
// a marker off the map, or where the player's box would overlap a block wherever the cells put it
// near the marker, is refused in one line and nothing is written; a map without one stages as
// --stage does. How near the box starts, beside a step, is the table of markerStart_test.
#include "level/levelFile.h"
#include "level/levelShift.h"
#include "level/levelWriter.h"
#include "playMarker.h"
#include "tiled/tiledFile.h"

#include "support/commandRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

TEST_F(StageFromHere, AMapWithoutAMarkerStagesFromTheStart) {
    const fs::path map = exported("map.tmx");
    const std::string exportedMap = contentsOf(map);
    const fs::path level = dir.path() / "level.txt";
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

namespace {
// A marker as a designer leaves it: a point without a size, a rectangle with one, or a tile
// object (which hangs above its x, y).
struct Marker {
    std::string name;
    double x, y, width = 0, height = 0, rotation = 0;
    bool visible = true, tile = false;
};
// A "play from here" layer, alone or in a group of its own.
struct Placement {
    double offsetX = 0, offsetY = 0;
    bool visible = true;
};
struct MarkerLayer {
    std::vector<Marker> markers;
    Placement layer = {};
    std::optional<Placement> group = {};
};

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string tmxLayers(const std::vector<MarkerLayer>& layers) {
    std::string text;
    int id = 10;
    auto placed = [](const Placement& at) {
        return " offsetx=\"" + number(at.offsetX) + "\" offsety=\"" + number(at.offsetY) + "\"" +
               (at.visible ? "" : " visible=\"0\"");
    };
    for (const MarkerLayer& layer : layers) {
        if (layer.group) {
            text += "<group id=\"" + std::to_string(id++) + "\" name=\"later\"" +
                    placed(*layer.group) + ">";
        }
        text += "<objectgroup id=\"" + std::to_string(id++) + "\" name=\"play from here\"" +
                placed(layer.layer) + ">";
        for (const Marker& marker : layer.markers) {
            const bool point = marker.width == 0 && marker.height == 0;
            text += "<object id=\"" + std::to_string(id++) + "\" name=\"" + marker.name + "\"" +
                    (marker.tile ? " gid=\"1\"" : "") + " x=\"" + number(marker.x) + "\" y=\"" +
                    number(marker.y) + "\"" +
                    (point ? ""
                           : " width=\"" + number(marker.width) + "\" height=\"" +
                                 number(marker.height) + "\"") +
                    " rotation=\"" + number(marker.rotation) + "\"" +
                    (marker.visible ? "" : " visible=\"0\"") +
                    (point ? "><point/></object>" : "/>");
        }
        text += std::string("</objectgroup>") + (layer.group ? "</group>" : "");
    }
    return text;
}

void addTmjLayers(nlohmann::json& map, const std::vector<MarkerLayer>& layers) {
    int id = 10;
    for (const MarkerLayer& layer : layers) {
        nlohmann::json objects = nlohmann::json::array();
        for (const Marker& marker : layer.markers) {
            nlohmann::json object = {{"id", id++},
                                     {"name", marker.name},
                                     {"type", ""},
                                     {"x", marker.x},
                                     {"y", marker.y},
                                     {"width", marker.width},
                                     {"height", marker.height},
                                     {"rotation", marker.rotation},
                                     {"visible", marker.visible}};
            if (marker.width == 0 && marker.height == 0) {
                object["point"] = true;
            }
            if (marker.tile) {
                object["gid"] = 1;
            }
            objects.push_back(object);
        }
        auto placed = [&](nlohmann::json entry, const Placement& at) {
            entry.update({{"id", id++},
                          {"offsetx", at.offsetX},
                          {"offsety", at.offsetY},
                          {"opacity", 1},
                          {"visible", at.visible},
                          {"x", 0},
                          {"y", 0}});
            return entry;
        };
        nlohmann::json entry = placed({{"type", "objectgroup"},
                                       {"name", "play from here"},
                                       {"draworder", "topdown"},
                                       {"objects", objects}},
                                      layer.layer);
        if (layer.group) {
            entry =
                placed({{"type", "group"}, {"name", "later"}, {"layers", {entry}}}, *layer.group);
        }
        map["layers"].push_back(entry);
    }
}

// What a case gives: the level shifted to a cell, the level as it is, or a refusal; and a
// fragment of each line the tool prints, in order.
struct Outcome {
    enum { shifted, unshifted, refused } kind;
    LevelCell cell = {0, 0};
    std::vector<std::string> lines = {};
};
Outcome shiftedTo(LevelCell cell, std::vector<std::string> lines) {
    return {Outcome::shifted, cell, std::move(lines)};
}
Outcome refusedSaying(const std::string& line) {
    return {Outcome::refused, {0, 0}, {line}};
}

struct MarkerCase {
    const char* what;
    std::vector<MarkerLayer> layers;
    Outcome outcome;
};

// Places on the shipped level (210 x 76 cells of 16 map px, 3360 x 1216 px). A point in the
// open at x 150, y 43, and one deep in the ground at x 35, y 60.
const Marker open{"", 2405, 700};
const Marker inTheGround{"", 568, 968};
const std::string atOpen = "marker at x 150, y 43 (line 44, column 151)";
const std::string offThe = "\"play from here\" marker lies at ";
} // namespace

TEST_F(StageFromHere, EachMarkerStagesWhereTiledDrawsItOrIsRefusedInOneLine) {
    const TileGrid shipped = readLevelFile(shippedLevel.string()).grid;
    const std::string noRoom = "leaves the player no room: its box (92 × 142 world px)";
    const std::vector<MarkerCase> cases = {
        {"inside the ground",
         {{{inTheGround}}},
         refusedSaying("marker at x 35, y 60 (line 61, column 36) " + noRoom +
                       " overlaps the block at x 35, y 60 (line 61, column 36) where the level's "
                       "whole cells put it nearest the marker (centred 1 px left of the marker, "
                       "its feet 6 px below it (map px)), and a block at every other place "
                       "within a cell of it; move the marker into open space")},
        // A ledge spans x 116 to 119 on row 46; the box reaches four rows and a part above the
        // feet's, so it meets the ledge with its feet on row 50 or above, and clears it from row
        // 51.
        {"under a ledge that the box reaches",
         {{{{"", 117 * 16 + 8, 50 * 16}}}},
         refusedSaying("marker at x 117, y 49 (line 50, column 118) " + noRoom +
                       " overlaps the block at x 117, y 46")},
        {"one row lower, clear of the ledge",
         {{{{"", 117 * 16 + 8, 52 * 16}}}},
         shiftedTo({117, 51}, {"marker at x 117, y 51"})},
        {"a marker in the ground on a layer moved into the open",
         {{{inTheGround}, {2405 - 568, 700 - 968}}},
         shiftedTo({150, 43}, {atOpen})},
        {"a layer and its group both moved",
         {{{inTheGround}, {837, -168}, Placement{1000, -100}}},
         shiftedTo({150, 43}, {atOpen})},
        // Turned a quarter clockwise about its top left corner, a 32 x 48 rectangle's bottom edge
        // stands 48 px left of that corner and its middle 16 px below it.
        {"a rotated rectangle",
         {{{{"", 2405 + 48, 700 - 16, 32, 48, 90}}}},
         shiftedTo({150, 43}, {atOpen})},
        // A tile object hangs above its x, y: turned half round, its bottom edge runs left.
        {"a rotated tile object",
         {{{{"", 2405 + 8, 700, 16, 16, 180, true, true}}}},
         shiftedTo({150, 43}, {atOpen})},
        {"a hidden marker before one that shows",
         {{{{"", 568, 968, 0, 0, 0, false}, open}}},
         shiftedTo({150, 43}, {atOpen})},
        {"a marker on a hidden layer", {{{inTheGround}, {0, 0, false}}}, {Outcome::unshifted}},
        {"a marker in a hidden group",
         {{{inTheGround}, {}, Placement{0, 0, false}}},
         {Outcome::unshifted}},
        {"two markers on a layer",
         {{{{"first", 2405, 700}, inTheGround}}},
         shiftedTo({150, 43},
                   {"2 \"play from here\" markers: playing from the first in the map's file, "
                    "at x 150, y 43 (line 44, column 151) (\"first\"); not used: at x 35, y 60 "
                    "(line 61, column 36)",
                    "marker at x 150, y 43 (line 44, column 151) (\"first\")"})},
        {"markers on two layers",
         {{{open}}, {{inTheGround}}},
         shiftedTo({150, 43}, {"not used: at x 35, y 60", atOpen})},
        {"one column left of the map",
         {{{{"", -8, 700}}}},
         refusedSaying(offThe + "x -8, y 700 map px, 1 column left of the map's left edge (the "
                                "map is 210 × 76 cells, 3360 × 1216 px)")},
        {"one column right of the map",
         {{{{"", 3360, 700}}}},
         refusedSaying(offThe + "x 3360, y 700 map px, 1 column past the map's right edge")},
        // Feet on the map's top edge would stand on a row above it.
        {"one row above the map",
         {{{{"", 40, 0}}}},
         refusedSaying(offThe + "x 40, y 0 map px, 1 row above the map's top")},
        {"one row below the map",
         {{{{"", 40, 1224}}}},
         refusedSaying(offThe + "x 40, y 1224 map px, 1 row below the map's bottom")},
        {"1e11 px right and up",
         {{{{"", 1e11, -1e11}}}},
         refusedSaying(offThe + "x 100000000000, y -100000000000 map px, 6249999791 columns past "
                                "the map's right edge and 6250000001 rows above the map's top")},
        {"1e11 px left and down",
         {{{{"", -1e11, 1e11}}}},
         refusedSaying(offThe + "x -100000000000, y 100000000000 map px, 6250000000 columns left "
                                "of the map's left edge and 6249999924 rows below the map's "
                                "bottom")},
        {"the first of two off the map",
         {{{{"", 3360, 700}, open}}},
         refusedSaying("the first of 2 \"play from here\" markers lies at x 3360")},
    };
    const fs::path tmx = exported("map.tmx"), tmj = exported("map.tmj");
    const std::string tmxText = contentsOf(tmx), tmjText = contentsOf(tmj);
    const fs::path level = dir.path() / "level.txt";
    for (const MarkerCase& row : cases) {
        std::ofstream(tmx) << beforeMapEnd(tmxText, tmxLayers(row.layers));
        nlohmann::json map = nlohmann::json::parse(tmjText);
        addTmjLayers(map, row.layers);
        std::ofstream(tmj) << map.dump();
        for (const fs::path& marked : {tmx, tmj}) {
            SCOPED_TRACE(row.what + (" in " + marked.filename().string()));
            fs::remove(level);
            const CommandRun run =
                tool("--stage-from-here " + quoted(marked) + " " + quoted(level));
            const Outcome& outcome = row.outcome;
            EXPECT_EQ(run.status, outcome.kind == Outcome::refused ? 2 : 0) << printed(run);
            ASSERT_EQ(run.lines.size(), outcome.lines.size()) << printed(run);
            for (size_t i = 0; i < run.lines.size(); ++i) {
                EXPECT_NE(run.lines[i].find(outcome.lines[i]), std::string::npos)
                    << run.lines[i] << "\n  lacks: " << outcome.lines[i];
            }
            if (outcome.kind == Outcome::refused) {
                EXPECT_FALSE(fs::exists(level)) << "a refused stage wrote the level";
            } else {
                EXPECT_EQ(contentsOf(level), formatLevel(outcome.kind == Outcome::shifted
                                                             ? shiftedToStart(shipped, outcome.cell)
                                                             : shipped));
            }
        }
    }
}

// The close keeps the map Tiled closed, and the next export takes the markers from it: each must
// play from where it stood, in either format, whatever moved or turned it.
TEST_F(StageFromHere, MarkersKeptFromAClosedMapStandWhereTheyStood) {
    const std::vector<MarkerLayer> layers = {
        {{{"plain", 2405, 700}, {"rectangle", 2453, 684, 32, 48, 90}}},
        {{{"turned tile", 2413, 700, 16, 16, 30, true, true}, {"hidden", 568, 968, 0, 0, 0, false}},
         {837, -168},
         Placement{1000, -100}},
        {{{"on a hidden layer", 40, 700, 20, 10, 200}}, {-3.5, 2, false}},
    };
    const fs::path tmx = exported("closed.tmx"), tmj = exported("closed.tmj");
    const std::string tmxText = beforeMapEnd(contentsOf(tmx), tmxLayers(layers));
    std::ofstream(tmx) << tmxText;
    nlohmann::json map = nlohmann::json::parse(contentsOf(tmj));
    addTmjLayers(map, layers);
    std::ofstream(tmj) << map.dump();
    for (const fs::path& closed : {tmx, tmj}) {
        SCOPED_TRACE(closed.filename().string());
        // The close: the import takes the map with its markers.
        ASSERT_EQ(tool("--stage " + quoted(closed) + " " + quoted(dir.path() / "home.txt")).status,
                  0);
        const KeptMarkers kept = markersToKeep(closed.string());
        ASSERT_TRUE(kept.problem.empty()) << kept.problem;
        ASSERT_EQ(kept.objects.size(), 5u);
        const std::vector<TiledObjectLayer> earlier = readTiledMap(closed.string()).objectLayers;
        const TiledObjectLayer putBack{"play from here", kept.objects};
        size_t next = 0;
        for (const TiledObjectLayer& layer : earlier) {
            if (layer.name != "play from here") {
                continue;
            }
            for (const TiledObject& marker : layer.objects) {
                SCOPED_TRACE(marker.name);
                const TiledObject& back = kept.objects[next++];
                EXPECT_EQ(back.name, marker.name);
                EXPECT_EQ(back.visible, marker.visible && layer.visible);
                EXPECT_EQ(back.width, marker.width);
                EXPECT_EQ(back.rotation, marker.rotation);
                const MapPoint was = feetOf(marker, layer), is = feetOf(back, putBack);
                EXPECT_NEAR(is.x, was.x, 1e-9);
                EXPECT_NEAR(is.y, was.y, 1e-9);
            }
        }
        // Those that counted still count, the first first.
        const std::vector<PlayMarker> before = playFromHereMarkers(earlier),
                                      after = playFromHereMarkers({putBack});
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.front().name, "plain");
        // The next export puts them back: its map plays from where the closed one did.
        const fs::path reopened = dir.path() / ("reopened" + closed.extension().string());
        ASSERT_EQ(tool("--to-tiled " + quoted(shippedLevel) + " " + quoted(reopened) + " " +
                       quoted(fs::path(SOURCE_DIR) / "terrainFile/terrain.tsx") +
                       " --markers-from " + quoted(closed))
                      .status,
                  0);
        const fs::path fromClosed = dir.path() / "from-closed.txt",
                       fromReopened = dir.path() / "from-reopened.txt";
        ASSERT_EQ(tool("--stage-from-here " + quoted(closed) + " " + quoted(fromClosed)).status, 0);
        const CommandRun replayed =
            tool("--stage-from-here " + quoted(reopened) + " " + quoted(fromReopened));
        ASSERT_EQ(replayed.status, 0) << printed(replayed);
        EXPECT_EQ(contentsOf(fromReopened), contentsOf(fromClosed));
        EXPECT_EQ(readTiledMap(reopened.string()).objectLayers.back().objects.size(), 5u);
    }
    // An earlier map that cannot be read costs its markers, not the export.
    std::ofstream(dir.path() / "junk.tmx") << "<map";
    const fs::path fresh = dir.path() / "fresh.tmx";
    const CommandRun run = tool("--to-tiled " + quoted(shippedLevel) + " " + quoted(fresh) + " " +
                                quoted(fs::path(SOURCE_DIR) / "terrainFile/terrain.tsx") +
                                " --markers-from " + quoted(dir.path() / "junk.tmx"));
    EXPECT_EQ(run.status, 0) << printed(run);
    ASSERT_EQ(run.lines.size(), 1u) << printed(run);
    EXPECT_NE(run.lines.front().find("junk.tmx: not a Tiled map"), std::string::npos)
        << run.lines.front();
    EXPECT_NE(run.lines.front().find("its markers are not put back"), std::string::npos);
    EXPECT_EQ(tool("--stage " + quoted(fresh) + " " + quoted(dir.path() / "level.txt")).status, 0);
}

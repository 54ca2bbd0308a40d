// The starts layer tells the truth: the game's starts are fixed, so a map whose markers moved
// (Tiled's Resize Map with an offset moves them with the terrain), or were dragged, resized,
// turned or renamed, is refused on import in one line naming what changed, and a fresh export is
// true whatever its lock. The advice for moved terrain, followed in Tiled, gives the level back.
// Object layers other than the export's get one notice; the designer's "play from here" objects
// are read, in map px, from either format.
#include "level/levelWriter.h"
#include "tiled/tiledFile.h"
#include "tiled/tiledLevel.h"

#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"
#include "support/tiledSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
const std::string shipped = "../terrainFile/terrain.txt";
const char* const kept = "1 2\n"; // the level file while nothing is imported
constexpr int tilePixels = 16;

class TiledStarts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        for (const char* name : {"map.tmj", "map.tmx"}) {
            const CommandRun run = levelmapWithoutDisplay(
                "--to-tiled " + quoted(fs::path(shipped)) + " " + quoted(dir.path() / name));
            ASSERT_EQ(run.status, 0) << joined(run.lines);
        }
        exported = Json::parse(contentsOf(dir.path() / "map.tmj"));
    }

    // The exported map as Tiled's Map > Resize Map leaves it, grown by the offset on the side it
    // moves away from: the terrain's cells and every object move by the offset, in whole tiles.
    Json resized(int dx, int dy) const {
        Json map = exported;
        const int width = map["width"], height = map["height"];
        const int newWidth = width + std::abs(dx), newHeight = height + std::abs(dy);
        for (Json& layer : map["layers"]) {
            if (layer["type"] == "tilelayer") {
                std::vector<unsigned> cells(size_t(newWidth) * size_t(newHeight), 0);
                const std::vector<unsigned> old = layer["data"];
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const int nx = x + std::max(dx, 0), ny = y + std::max(dy, 0);
                        cells[size_t(ny) * size_t(newWidth) + size_t(nx)] =
                            old[size_t(y) * size_t(width) + size_t(x)];
                    }
                }
                layer["data"] = cells;
                layer["width"] = newWidth;
                layer["height"] = newHeight;
            }
            if (layer.contains("objects")) {
                for (Json& object : layer["objects"]) {
                    object["x"] = object["x"].get<double>() + std::max(dx, 0) * tilePixels;
                    object["y"] = object["y"].get<double>() + std::max(dy, 0) * tilePixels;
                }
            }
        }
        map["width"] = newWidth;
        map["height"] = newHeight;
        return map;
    }

    fs::path written(const std::string& name, const Json& map) {
        const fs::path path = dir.path() / name;
        writeText(path, map.dump(1));
        return path;
    }

    // The import's one line and status 2 through both commands, the level file as it was.
    void expectRefused(const fs::path& map, const std::string& because) {
        for (const char* command : {"--stage", "--from-tiled"}) {
            SCOPED_TRACE(command);
            writeText(level, kept);
            const CommandRun run = levelmapWithoutDisplay(std::string(command) + " " + quoted(map) +
                                                          " " + quoted(level));
            EXPECT_EQ(run.status, 2);
            ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
            EXPECT_EQ(run.lines[0], "levelmap: " + map.string() + ": " + because);
            EXPECT_EQ(contentsOf(level), kept);
        }
    }

    TempDirectory dir{"tiledStarts"};
    fs::path level = dir.path() / "terrain.txt";
    Json exported;
};
} // namespace

// The export locks the layer so that a stray drag cannot move a marker; the import reads the
// markers' places alone, so an unlocked or hidden layer, or a hidden marker, changes nothing.
TEST_F(TiledStarts, AFreshExportIsLockedAndTrueInBothFormatsWhateverItsLockOrVisibility) {
    const std::string xml = contentsOf(dir.path() / "map.tmx");
    EXPECT_NE(xml.find("name=\"starts (fixed in the game, not read back)\" locked=\"1\""),
              std::string::npos);
    EXPECT_EQ(exported["layers"][1]["locked"], true);
    Json unlocked = exported;
    unlocked["layers"][1]["locked"] = false;
    unlocked["layers"][1]["visible"] = false;
    unlocked["layers"][1]["objects"][0]["visible"] = false;
    std::string unlockedXml = xml;
    const std::string lock = "locked=\"1\"";
    unlockedXml.replace(unlockedXml.find(lock), lock.size(), "visible=\"0\"");
    writeText(dir.path() / "unlocked.tmx", unlockedXml);
    for (const fs::path& map : {dir.path() / "map.tmj", dir.path() / "map.tmx",
                                written("unlocked.tmj", unlocked), dir.path() / "unlocked.tmx"}) {
        SCOPED_TRACE(map.string());
        const LevelFile read = levelOfMap(map.string(), nullptr);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(formatLevel(read.grid), contentsOf(shipped));
    }
}

TEST_F(TiledStarts, MarkersMovedWithTheTerrainAreRefusedNamingHowFar) {
    const int width = exported["width"], height = exported["height"];
    const std::string size = std::to_string(width) + " × " + std::to_string(height);
    expectRefused(written("down.tmj", resized(0, 10)),
                  "the starts layer's markers stand 0, 10 blocks from where the game starts the "
                  "player: the terrain moved 10 blocks down under the fixed start; move it back "
                  "with Map > Resize Map, size " +
                      size + " tiles, offset 0, -10 (or Edit > Undo)");
    // Growing to the left and up moves nothing that is already there.
    const LevelFile grown = levelOfMap(written("grown.tmj", resized(-4, -3)).string(), nullptr);
    EXPECT_EQ(grown.error, "");

    expectRefused(written("right.tmj", resized(3, 1)),
                  "the starts layer's markers stand 3, 1 blocks from where the game starts the "
                  "player: the terrain moved 3 blocks right and 1 block down under the fixed "
                  "start; move it back with Map > Resize Map, size " +
                      size + " tiles, offset -3, -1 (or Edit > Undo)");
}

// The designer's slip as Tiled itself makes it, Map > Resize Map with an offset, in the real
// Tiled; then the refusal's advice followed as written, in the real Tiled too: the map imports
// as the level it was made from, byte for byte, its size included, and its starts stay locked.
TEST_F(TiledStarts, TheRefusalsAdviceFollowedInTiledGivesTheLevelBack) {
    if (!tiledInstalled()) {
        GTEST_SKIP() << "Tiled is not installed (Debian package tiled): nothing checks that "
                        "the advice gives the map back";
    }
    const int width = exported["width"], height = exported["height"];
    const std::regex advice("Map > Resize Map, size (\\d+) × (\\d+) tiles, offset (-?\\d+), "
                            "(-?\\d+) \\(or Edit > Undo\\)$");
    struct Case {
        const char* map;
        int width, height, dx, dy; // the slip: grown, the terrain moved by the offset
    };
    for (const Case& slip :
         {Case{"map.tmx", width, height + 10, 0, 10}, Case{"map.tmj", width + 3, height + 1, 3, 1},
          Case{"map.tmx", width + 5, height, 5, 0}}) {
        SCOPED_TRACE(std::string(slip.map) + " offset " + std::to_string(slip.dx) + ", " +
                     std::to_string(slip.dy));
        const fs::path map = dir.path() / slip.map;
        const CommandRun fresh =
            levelmapWithoutDisplay("--to-tiled " + quoted(fs::path(shipped)) + " " + quoted(map));
        ASSERT_EQ(fresh.status, 0) << joined(fresh.lines);
        const auto resize = [&map](int w, int h, int dx, int dy) {
            const CommandRun tiled =
                editedInTiled(map, "map.resize(Qt.size(" + std::to_string(w) + ", " +
                                       std::to_string(h) + "), Qt.point(" + std::to_string(dx) +
                                       ", " + std::to_string(dy) + "), false);");
            ASSERT_EQ(tiled.status, 0) << "Tiled did not save the map\n" << printed(tiled);
        };
        resize(slip.width, slip.height, slip.dx, slip.dy);
        const LevelFile slipped = levelOfMap(map.string(), nullptr);
        std::smatch steps;
        ASSERT_TRUE(std::regex_search(slipped.error, steps, advice)) << slipped.error;
        resize(std::stoi(steps[1]), std::stoi(steps[2]), std::stoi(steps[3]), std::stoi(steps[4]));
        const LevelFile back = levelOfMap(map.string(), nullptr);
        EXPECT_EQ(back.error, "");
        EXPECT_EQ(back.grid.size(), size_t(height));
        EXPECT_EQ(back.grid.empty() ? 0 : back.grid[0].size(), size_t(width));
        EXPECT_TRUE(formatLevel(back.grid) == contentsOf(shipped)) << "the level's codes differ";
        const std::string saved = contentsOf(map);
        EXPECT_TRUE(saved.find("not read back)\" locked=\"1\"") != std::string::npos ||
                    Json::parse(saved)["layers"][1]["locked"] == true)
            << "the starts layer is no longer locked";
    }
}

// Tiled moves the terrain by whole tiles: one marker moved, or all by part of a block, were
// dragged, however little.
TEST_F(TiledStarts, MarkersDraggedWithoutTheTerrainAreRefusedAsDragged) {
    struct Case {
        const char* name;
        int marker; // the one moved, or -1 for all
        double dx, dy;
        std::string because;
    };
    const std::string enemy = exported["layers"][1]["objects"][2]["name"];
    const Case cases[] = {
        {"the enemy's alone", 2, -8, 0,
         "the starts layer's marker \"" + enemy +
             "\" was dragged 8 px left on its own: it marks a start fixed in the game; put it "
             "back (Edit > Undo, or a fresh export)"},
        {"the enemy's by a whole block", 2, 0, 16,
         "the starts layer's marker \"" + enemy +
             "\" was dragged 16 px down on its own: it marks a start fixed in the game; put it "
             "back (Edit > Undo, or a fresh export)"},
        {"all by a quarter block", -1, 0, -4,
         "the starts layer's markers were dragged 4 px up: they mark the game's fixed starts; put "
         "them back (Edit > Undo, or a fresh export)"},
        {"all nudged", -1, 0.05, 0,
         "the starts layer's markers were dragged 0.05 px right: they mark the game's fixed "
         "starts; put them back (Edit > Undo, or a fresh export)"},
        {"the enemy's nudged", 2, 0, -0.05,
         "the starts layer's marker \"" + enemy +
             "\" was dragged 0.05 px up on its own: it marks a start fixed in the game; put it "
             "back (Edit > Undo, or a fresh export)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json map = exported;
        Json& markers = map["layers"][1]["objects"];
        for (int i = 0; i < static_cast<int>(markers.size()); ++i) {
            if (c.marker < 0 || c.marker == i) {
                markers[i]["x"] = markers[i]["x"].get<double>() + c.dx;
                markers[i]["y"] = markers[i]["y"].get<double>() + c.dy;
            }
        }
        expectRefused(written("dragged.tmj", map), c.because);
    }
    // The XML form too, whose export rounds positions to six digits.
    std::string xml = contentsOf(dir.path() / "map.tmx");
    const size_t y = xml.find("y=\"750\"");
    ASSERT_NE(y, std::string::npos);
    xml.replace(y, 7, "y=\"910\"");
    writeText(dir.path() / "moved.tmx", xml);
    const LevelFile moved = levelOfMap((dir.path() / "moved.tmx").string(), nullptr);
    EXPECT_NE(moved.error.find("was dragged 160 px down on its own"), std::string::npos)
        << moved.error;
}

// A marker is matched by its name and the whole of its box: what else a designer can change in
// Tiled is named as such, and so is a second layer of that name; the layer's offset counts, as
// Tiled draws the markers there.
TEST_F(TiledStarts, MarkersChangedInAnyOtherWayAreNamedForWhatChanged) {
    const Json& markers = exported["layers"][1]["objects"];
    const std::string player = markers[0]["name"], enemy = markers[2]["name"];
    struct Case {
        const char* name;
        std::function<void(Json&)> change; // to the starts layer
        std::string because;
    };
    const Case cases[] = {
        {"resized", [](Json& layer) { layer["objects"][2]["width"] = 64; },
         "the starts layer's marker \"" + enemy +
             "\" was resized from 48.48 × 48 to 64 × 48 px: its size is the game's, fixed; put "
             "it back (Edit > Undo, or a fresh export)"},
        {"rotated", [](Json& layer) { layer["objects"][0]["rotation"] = 90; },
         "the starts layer's marker \"" + player +
             "\" was rotated 90°: the game's starts stand upright; put it back (Edit > Undo, or "
             "a fresh export)"},
        {"turned all the way round", [](Json& layer) { layer["objects"][0]["rotation"] = 360; },
         ""},
        {"renamed", [](Json& layer) { layer["objects"][2]["name"] = "enemy"; },
         "the starts layer's marker \"" + enemy +
             "\" was renamed \"enemy\": its name says which fixed start it marks; put it back "
             "(Edit > Undo, or a fresh export)"},
        {"one added",
         [](Json& layer) {
             layer["objects"].push_back(
                 {{"id", 9}, {"name", "note"}, {"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}});
         },
         "the starts layer holds \"note\", which the export did not write: the layer marks the "
         "game's fixed starts alone; delete it, or move it to a layer of its own"},
        {"one copied", [](Json& layer) { layer["objects"].push_back(layer["objects"][2]); },
         "the starts layer holds a second marker \"" + enemy +
             "\", which the export did not write: delete it (Edit > Undo, or a fresh export)"},
        {"the layer offset",
         [](Json& layer) {
             layer["offsetx"] = 16;
             layer["offsety"] = 0.5;
         },
         "the starts layer is offset by 16, 0.5 px, so Tiled draws its markers away from the "
         "game's fixed starts; set its offset back to 0, 0 (Layer Properties), and that of any "
         "group around it"},
        {"the layer offset and the markers moved back",
         [](Json& layer) {
             layer["offsetx"] = 16;
             for (Json& marker : layer["objects"]) {
                 marker["x"] = marker["x"].get<double>() - 16;
             }
         },
         ""},
        // Down alone: each side of the offset counts on its own.
        {"the layer offset down alone", [](Json& layer) { layer["offsety"] = 32; },
         "the starts layer is offset by 0, 32 px, so Tiled draws its markers away from the "
         "game's fixed starts; set its offset back to 0, 0 (Layer Properties), and that of any "
         "group around it"},
        {"the layer offset down and the markers moved back up",
         [](Json& layer) {
             layer["offsety"] = 32;
             for (Json& marker : layer["objects"]) {
                 marker["y"] = marker["y"].get<double>() - 32;
             }
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json map = exported;
        c.change(map["layers"][1]);
        if (c.because.empty()) {
            EXPECT_EQ(levelOfMap(written("changed.tmj", map).string(), nullptr).error, "");
        } else {
            expectRefused(written("changed.tmj", map), c.because);
        }
    }
    // A second starts layer, one marker moved on it: not the terrain moving, in either format.
    Json twoLayers = exported;
    Json copy = twoLayers["layers"][1];
    copy["id"] = 7;
    copy["objects"][0]["x"] = copy["objects"][0]["x"].get<double>() + 400;
    twoLayers["layers"].push_back(copy);
    const std::string twice = "the map has 2 layers named \"starts (fixed in the game, not read "
                              "back)\", where the export writes one, locked: remove the one you "
                              "added (Layer > Remove Layer)";
    expectRefused(written("two.tmj", twoLayers), twice);
    std::string xml = contentsOf(dir.path() / "map.tmx");
    const size_t from = xml.find("<objectgroup id=\"2\"");
    const size_t to = xml.find("</objectgroup>", from) + std::string("</objectgroup>").size();
    xml.insert(to, "<group name=\"old\">" + xml.substr(from, to - from) + "</group>");
    writeText(dir.path() / "two.tmx", xml);
    expectRefused(dir.path() / "two.tmx", twice);
    // The XML form's turn and offset are read as the JSON's are.
    xml = contentsOf(dir.path() / "map.tmx");
    xml.replace(xml.find(" width=\"96.9697\""), 0, " rotation=\"-45\"");
    writeText(dir.path() / "rotated.tmx", xml);
    expectRefused(dir.path() / "rotated.tmx",
                  "the starts layer's marker \"" + player +
                      "\" was rotated -45°: the game's starts stand upright; put it back (Edit > "
                      "Undo, or a fresh export)");
}

TEST_F(TiledStarts, AMapWithoutTheStartsLayerIsTakenAsBefore) {
    Json map = exported;
    map["layers"].erase(1);
    const LevelFile read = levelOfMap(written("nostarts.tmj", map).string(), nullptr);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(formatLevel(read.grid), contentsOf(shipped));
}

TEST_F(TiledStarts, OtherObjectLayersGetOneNoticeAndPlayFromHereIsRead) {
    Json map = exported;
    Json& own = map["layers"][2];
    ASSERT_EQ(own["name"], TiledLevelLayers::playFromHere);
    own["objects"].push_back(
        {{"id", 4}, {"name", "here"}, {"point", true}, {"x", 1200.5}, {"y", 64}});
    const fs::path quiet = written("quiet.tmj", map);
    writeText(level, kept);
    const CommandRun marked =
        levelmapWithoutDisplay("--stage " + quoted(quiet) + " " + quoted(level));
    EXPECT_EQ(marked.status, 0);
    EXPECT_TRUE(marked.lines.empty()) << joined(marked.lines);

    const TiledMap read = readTiledMap(quiet.string());
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.objectLayers.size(), 2u);
    EXPECT_EQ(read.objectLayers[1].name, "play from here");
    ASSERT_EQ(read.objectLayers[1].objects.size(), 1u);
    EXPECT_EQ(read.objectLayers[1].objects[0].name, "here");
    EXPECT_EQ(read.objectLayers[1].objects[0].x, 1200.5);
    EXPECT_EQ(read.objectLayers[1].objects[0].y, 64);

    std::string xml = contentsOf(dir.path() / "map.tmx");
    const std::string empty = "<objectgroup id=\"3\" name=\"play from here\"/>";
    ASSERT_NE(xml.find(empty), std::string::npos);
    xml.replace(xml.find(empty), empty.size(),
                "<objectgroup id=\"3\" name=\"play from here\"><object id=\"4\" name=\"here\" "
                "x=\"32\" y=\"48.25\"><point/></object></objectgroup><group name=\"art\">"
                "<objectgroup name=\"decor\"/></group><objectgroup name=\"notes\"/>");
    const fs::path noisy = dir.path() / "noisy.tmx";
    writeText(noisy, xml);
    const TiledMap fromXml = readTiledMap(noisy.string());
    ASSERT_EQ(fromXml.objectLayers.size(), 4u);
    EXPECT_EQ(fromXml.objectLayers[1].objects.at(0).x, 32);
    EXPECT_EQ(fromXml.objectLayers[1].objects.at(0).y, 48.25);
    const CommandRun noticed =
        levelmapWithoutDisplay("--stage " + quoted(noisy) + " " + quoted(level));
    EXPECT_EQ(noticed.status, 0);
    ASSERT_EQ(noticed.lines.size(), 1u) << joined(noticed.lines);
    EXPECT_EQ(noticed.lines[0], "levelmap: " + noisy.string() +
                                    ": its object layers \"decor\" and \"notes\" are not read: "
                                    "the level is the terrain layer alone");
}

// Tiled finds the tileset from the map's own folder: a copy of the map elsewhere is refused
// saying where the path led and what to do.
TEST_F(TiledStarts, AMapAwayFromItsTilesetSaysWhereItLooked) {
    fs::create_directories(dir.path() / "copies" / "deeper");
    const fs::path copy = dir.path() / "copies" / "deeper" / "map.tmx";
    fs::copy_file(dir.path() / "map.tmx", copy);
    const LevelFile read = levelOfMap(copy.string(), nullptr);
    const Json map = exported;
    const std::string source = map["tilesets"][0]["source"];
    const std::string looked = (copy.parent_path() / source).lexically_normal().string();
    EXPECT_NE(read.error.find("no file at " + looked +
                              ", where its path leads from the map's folder; a map must stay "
                              "where its tileset's path finds terrain.tsx"),
              std::string::npos)
        << read.error;
}

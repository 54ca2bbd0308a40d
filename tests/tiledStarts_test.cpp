// The starts layer tells the truth: the game's starts are fixed, so a map whose markers moved
// (Tiled's Resize Map with an offset moves them with the terrain) is refused on import in one line
// naming how far, and a fresh export is true. Object layers other than the export's get one
// notice; the designer's "play from here" objects are read, in map px, from either format.
#include "level/levelWriter.h"
#include "tiled/tiledFile.h"
#include "tiled/tiledLevel.h"

#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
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

TEST_F(TiledStarts, AFreshExportIsTrueInBothFormats) {
    for (const char* name : {"map.tmj", "map.tmx"}) {
        SCOPED_TRACE(name);
        const LevelFile read = levelOfMap((dir.path() / name).string(), nullptr);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(formatLevel(read.grid), contentsOf(shipped));
    }
}

TEST_F(TiledStarts, MarkersMovedWithTheTerrainAreRefusedNamingHowFar) {
    expectRefused(written("down.tmj", resized(0, 10)),
                  "the starts layer's markers stand 0, 10 blocks from where the game starts the "
                  "player: the terrain moved 10 blocks down under the fixed start; move it back "
                  "with Map > Offset Map (0, -10) or put the markers back");
    // Growing to the left and up moves nothing that is already there.
    const LevelFile grown = levelOfMap(written("grown.tmj", resized(-4, -3)).string(), nullptr);
    EXPECT_EQ(grown.error, "");

    expectRefused(written("right.tmj", resized(3, 1)),
                  "the starts layer's markers stand 3, 1 blocks from where the game starts the "
                  "player: the terrain moved 3 blocks right and 1 block down under the fixed "
                  "start; move it back with Map > Offset Map (-3, -1) or put the markers back");
}

// Tiled moves the terrain by whole tiles: one marker moved, or all by part of a block, were
// dragged.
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
             "\" stands -0.50, 0 blocks from where the game starts it, which is fixed: it was "
             "moved 0.50 blocks left on its own; put it back (Edit > Undo, or a fresh export)"},
        {"all by a quarter block", -1, 0, -4,
         "the starts layer's markers stand 0, -0.25 blocks from where the game starts the player, "
         "which is fixed: they were moved 0.25 blocks up; put them back (Edit > Undo, or a fresh "
         "export)"},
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
    EXPECT_NE(moved.error.find("stands 0, 10 blocks from where the game starts it"),
              std::string::npos)
        << moved.error;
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

// The route the check found, taken onto the map: --to-tiled --route-from ROUTE.json writes it as
// the locked layer "route the check found" on top, one polyline a leg along the player's feet,
// a point at each jump, run and the tightest place, in map px from the route's cells, in both
// formats. The import passes over that layer without a word and gives the level byte for byte.
// A route file as the check writes it is built here to that file's contract; one that is none is
// refused in one line and nothing is written.
#include "tiled/tiledFile.h"
#include "tiled/tiledLevel.h"

#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
const fs::path shipped = "../terrainFile/terrain.txt";
constexpr double tilePixels = 16;
// More samples than one polyline's tag holds, so the export must thin them for the map to import.
constexpr int longLegSamples = 3000;

// A route to the right end along the floor, jumping twice, and a short one back to the left.
Json aRoute() {
    Json right = Json::array();
    for (int i = 0; i < longLegSamples; ++i) {
        right.push_back({5.0 + i * 0.05, 48.0 - (i % 100 < 50 ? i % 50 : 50 - i % 50) * 0.02});
    }
    return {{"frameTime", 0.016666668},
            {"rate", "1/60"},
            {"reachesEnds", true},
            {"legs",
             {{{"toward", "right"},
               {"path", right},
               {"jumps", {{20.25, 48.0}, {61.5, 47.0}}},
               {"runs", {{5.0, 48.0}}}},
              {{"toward", "left"},
               {"path", {{154.95, 48.0}, {100.0, 40.5}, {3.5, 48.0}}},
               {"jumps", Json::array()},
               {"runs", Json::array()}}}},
            {"tightest",
             {{"x", 61.5},
              {"y", 44.25},
              {"clearance", 3.5},
              {"rate", "1/60"},
              {"frameTime", 0.016666668}}}};
}

class RouteLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        writeText(route, aRoute().dump());
    }

    CommandRun exportTo(const fs::path& map, const fs::path& routeFile) {
        return levelmapWithoutDisplay("--to-tiled " + quoted(shipped) + " " + quoted(map) +
                                      " --route-from " + quoted(routeFile));
    }

    TempDirectory dir{"routeLayer"};
    fs::path route = dir.path() / "route.json";
};

const TiledObjectLayer* layerNamed(const TiledMap& map, const std::string& name) {
    for (const TiledObjectLayer& layer : map.objectLayers) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}
} // namespace

TEST_F(RouteLayer, TheExportDrawsTheRouteOnALayerOfItsOwnThatTheImportPassesOver) {
    const std::string level = contentsOf(shipped);
    for (const char* name : {"map.tmx", "map.tmj"}) {
        SCOPED_TRACE(name);
        const fs::path map = dir.path() / name;
        const CommandRun exported = exportTo(map, route);
        ASSERT_EQ(exported.status, 0) << joined(exported.lines);
        EXPECT_TRUE(exported.lines.empty()) << joined(exported.lines);

        const TiledMap read = readTiledMap(map.string());
        ASSERT_EQ(read.error, "");
        ASSERT_FALSE(read.objectLayers.empty());
        EXPECT_EQ(read.objectLayers.back().name, TiledLevelLayers::route) << "not on top";
        const TiledObjectLayer* layer = layerNamed(read, TiledLevelLayers::route);
        ASSERT_NE(layer, nullptr);
        std::vector<std::string> names;
        for (const TiledObject& object : layer->objects) {
            names.push_back(object.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"route to the right end", "jump", "jump", "run",
                                                   "route to the left end", "tightest place"}));
        ASSERT_EQ(layer->objects.size(), 6u);
        // A leg starts where its path does, a point stands where its place is: cells x 16 px.
        EXPECT_DOUBLE_EQ(layer->objects[0].x, 5.0 * tilePixels);
        EXPECT_DOUBLE_EQ(layer->objects[0].y, 48.0 * tilePixels);
        EXPECT_DOUBLE_EQ(layer->objects[1].x, 20.25 * tilePixels);
        EXPECT_DOUBLE_EQ(layer->objects[4].x, 154.95 * tilePixels);
        EXPECT_DOUBLE_EQ(layer->objects[5].x, 61.5 * tilePixels);
        EXPECT_DOUBLE_EQ(layer->objects[5].y, 44.25 * tilePixels);

        std::ostringstream notices;
        const LevelFile back = levelOfMap(map.string(), &notices);
        ASSERT_EQ(back.error, "");
        EXPECT_EQ(notices.str(), "") << "the route layer is named as not read";
        for (const char* mode : {"--stage ", "--stage-from-here "}) {
            SCOPED_TRACE(mode);
            const fs::path staged = dir.path() / "staged.txt";
            fs::remove(staged);
            const CommandRun stage =
                levelmapWithoutDisplay(mode + quoted(map) + " " + quoted(staged));
            EXPECT_EQ(stage.status, 0);
            EXPECT_TRUE(stage.lines.empty()) << joined(stage.lines);
            EXPECT_TRUE(contentsOf(staged) == level) << "the staged level is not the shipped one";
        }

        // Exported again over itself, keeping its markers: the route is replaced, not added to.
        const CommandRun again = levelmapWithoutDisplay(
            "--to-tiled " + quoted(shipped) + " " + quoted(map) + " --markers-from " + quoted(map) +
            " --route-from " + quoted(route));
        ASSERT_EQ(again.status, 0) << joined(again.lines);
        const TiledMap reread = readTiledMap(map.string());
        EXPECT_EQ(std::count_if(reread.objectLayers.begin(), reread.objectLayers.end(),
                                [](const TiledObjectLayer& layer) {
                                    return layer.name == TiledLevelLayers::route;
                                }),
                  1);
    }
    EXPECT_NE(contentsOf(dir.path() / "map.tmx")
                  .find("<objectgroup id=\"4\" name=\"route the check found\" locked=\"1\">"),
              std::string::npos);
}

// The layer as Tiled reads it: locked, above the terrain, each leg one polyline whose points
// run from the leg's first place, thinned to what one tag of the map holds and ending where the
// leg ends.
TEST_F(RouteLayer, EachLegIsOnePolylineFromItsFirstPlaceToItsLast) {
    const fs::path map = dir.path() / "map.tmj";
    ASSERT_EQ(exportTo(map, route).status, 0);
    const Json written = Json::parse(contentsOf(map));
    const Json& layers = written["layers"];
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0]["name"], TiledLevelLayers::terrain);
    const Json& layer = layers.back();
    EXPECT_EQ(layer["name"], TiledLevelLayers::route);
    EXPECT_EQ(layer["locked"], true);
    const Json& right = layer["objects"][0];
    ASSERT_TRUE(right.contains("polyline"));
    const Json& points = right["polyline"];
    EXPECT_GT(points.size(), 100u);
    EXPECT_LT(points.size(), size_t(longLegSamples)) << "a polyline longer than a tag holds";
    EXPECT_EQ(points.front(), (Json{{"x", 0.0}, {"y", 0.0}}));
    const double lastX = (5.0 + (longLegSamples - 1) * 0.05) * tilePixels;
    EXPECT_NEAR(right["x"].get<double>() + points.back()["x"].get<double>(), lastX, 0.1);
    const Json& left = layer["objects"][4];
    EXPECT_EQ(left["polyline"].size(), 3u);
    EXPECT_NEAR(left["polyline"][2]["x"].get<double>(), (3.5 - 154.95) * tilePixels, 0.1);
    EXPECT_NEAR(left["polyline"][1]["y"].get<double>(), (40.5 - 48.0) * tilePixels, 0.1);
    EXPECT_EQ(written["nextobjectid"], 3 + 6 + 1) << "the starts' boxes and the route's objects";
    EXPECT_EQ(written["nextlayerid"], 5);
}

TEST_F(RouteLayer, AFileThatIsNoRouteIsRefusedInOneLineAndNoMapIsWritten) {
    const auto with = [](const std::function<void(Json&)>& change) {
        Json route = aRoute();
        change(route);
        return route.dump();
    };
    struct Case {
        std::string name, text, because;
    };
    const Case cases[] = {
        {"not JSON", "{\"legs\": [", "not a route the check wrote: it is no JSON object"},
        {"no legs", with([](Json& r) { r.erase("legs"); }), "the route has no \"legs\""},
        {"a leg toward nowhere", with([](Json& r) { r["legs"][1]["toward"] = "up"; }),
         "its leg 2 goes toward neither \"right\" nor \"left\""},
        {"a place of one number", with([](Json& r) { r["legs"][0]["jumps"][1] = {3}; }),
         "its leg 1's jumps place 2 is not two numbers"},
        {"a place far off", with([](Json& r) {
             r["legs"][0]["runs"][0] = {1e300, 3};
         }),
         "its leg 1's runs place 1 lies far off any level"},
        {"a tightest place that is text", with([](Json& r) { r["tightest"] = "here"; }),
         "its tightest place is neither a place nor null"},
    };
    const fs::path map = dir.path() / "map.tmx";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(route, c.text);
        const CommandRun run = exportTo(map, route);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0], "levelmap: " + route.string() + ": " +
                                    (c.because.rfind("not a route", 0) == 0
                                         ? c.because
                                         : "not a route the check wrote: " + c.because));
        EXPECT_FALSE(fs::exists(map));
    }
    // A tightest place of null is none; a folder or a missing file is named for what it is.
    writeText(route, with([](Json& r) { r["tightest"] = nullptr; }));
    EXPECT_EQ(exportTo(map, route).status, 0);
    fs::remove(map);
    for (const auto& [path, because] : {std::pair{dir.path(), ": is a directory, not a file"},
                                        std::pair{dir.path() / "missing.json", ": no such file"}}) {
        const CommandRun run = exportTo(map, path);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0], "levelmap: " + path.string() + because);
        EXPECT_FALSE(fs::exists(map));
    }
}

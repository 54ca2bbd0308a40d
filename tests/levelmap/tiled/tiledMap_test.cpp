// The level in the Tiled map editor: the real Tiled reads the maps the level tool writes, the tool
// reads back every form Tiled writes to the byte, and maps that would lose or change the level are
// refused with the level file left as it was. Export and refusals run with no display at all.
#include "level/levelFile.h"
#include "level/levelWriter.h"
#include "report/levelPictures.h"
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"

#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"
#include "support/tiledText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The path is relative, like those of the tileset and the sheet picture below, so the tests have
// to run from a folder that has terrainFile and art beside it.
const char* const shippedLevel = "../terrainFile/terrain.txt";
const char* const tileLayer = "terrain"; // the name the tool gives its one tile layer

// Both programs must be on the path, since tiled saves the maps and tmxrasterizer draws the
// picture. The && makes the status 0 only when the shell finds the two of them.
bool tiledInstalled() {
    return runCommand("command -v tiled && command -v tmxrasterizer").status == 0;
}

// Tiled headless, its settings and runtime files kept in home, away from the user's.
CommandRun tiled(const std::string& program, const std::string& args, const fs::path& home) {
    // The offscreen platform lets Qt start with no display server.
    const std::string env = "env QT_QPA_PLATFORM=offscreen HOME=" + quoted(home) +
                            " XDG_CONFIG_HOME=" + quoted(home) + " XDG_RUNTIME_DIR=" + quoted(home);
    return runCommand(env + " " + program + " " + args);
}

// Each test gets a fresh folder and the shipped level parsed straight from its text file, so what
// Tiled hands back is compared with a grid that never went through an export.
class TiledTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip comes before any other step, and GoogleTest does not run a test's body once
        // SetUp has skipped. The refusal and ragged-row tests further down do not use this
        // fixture, so they run without Tiled too.
        if (!tiledInstalled()) {
            GTEST_SKIP() << "Tiled is not installed (Debian packages tiled, with tmxrasterizer): "
                            "nothing checks that Tiled reads and writes the level's maps";
        }
        ASSERT_FALSE(dir.path().empty());
        level = readLevelFile(shippedLevel);
        ASSERT_EQ(level.error, "");
    }

    // The shipped level exported by the tool.
    fs::path exported(const std::string& name) {
        // The name's extension chooses the format the tool writes, .tmx for XML and .tmj for JSON.
        // The file stays in the folder, and tests read it again later by its name.
        const fs::path map = dir.path() / name;
        const CommandRun run =
            levelmapWithoutDisplay("--to-tiled " + std::string(shippedLevel) + " " + quoted(map));
        // These are EXPECT and not ASSERT because a fatal assertion can only stand in a function
        // that returns void. A good export is also silent, so any printed line counts as a
        // failure.
        EXPECT_EQ(run.status, 0) << joined(run.lines);
        EXPECT_TRUE(run.lines.empty()) << joined(run.lines);
        return map;
    }

    // Tiled's own save of one map as another, by the target's extension.
    void tiledSaves(const fs::path& from, const fs::path& to) {
        // A failed ASSERT leaves only this helper, not the test that called it. A caller that must
        // stop there wraps the call in ASSERT_NO_FATAL_FAILURE.
        const CommandRun run =
            tiled("tiled", "--export-map " + quoted(from) + " " + quoted(to), dir.path());
        ASSERT_EQ(run.status, 0) << joined(run.lines);
        // The file is looked for as well as the status, so a run that ends with 0 but writes
        // nothing is caught here and not later as a parse error.
        ASSERT_TRUE(fs::exists(to)) << joined(run.lines);
    }

    TempDirectory dir{"tiledMap"};
    LevelFile level;
};

// What the exported map's tile layer must hold: each code + 1, row by row, empty space 0.
std::vector<unsigned int> gidsOf(const TileGrid& grid) {
    // The sheet's first global id is 1 and its tiles count from 0, so code 11 becomes 12. Global
    // id 0 means no tile in a Tiled map, which is why code 0 is kept as 0 and not turned into 1.
    std::vector<unsigned int> gids;
    for (const std::vector<unsigned int>& row : grid) {
        for (const unsigned int code : row) {
            gids.push_back(code == 0 ? 0 : code + 1);
        }
    }
    return gids;
}

// Tiled draws the tiles at 16 px over nothing; the tool's map shrinks each to 8 px over the sky.
// Laid over the sky and averaged 2 x 2, Tiled's picture must be the tool's, but for rounding.
size_t pixelsUnlike(const Picture& tiled, const Picture& map) {
    constexpr int shrink = 2, slack = 2;
    // Pictures of the wrong size give the largest size_t, which can't pass for the 0 the caller
    // expects, and no pixel is then read out of range. A level 210 tiles wide is 3360 px in
    // Tiled's picture and 1680 px in the tool's.
    if (tiled.width() != map.width() * shrink || tiled.height() != map.height() * shrink) {
        return static_cast<size_t>(-1);
    }
    const Rgba sky = skyColour();
    size_t unlike = 0;
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            int sum[3] = {0, 0, 0};
            // k counts the four texels under one map pixel: k % 2 is the column and k / 2 the row,
            // giving the offsets (0,0), (1,0), (0,1) and (1,1).
            for (int k = 0; k < shrink * shrink; ++k) {
                const Rgba texel = tiled.at(x * shrink + k % shrink, y * shrink + k / shrink);
                const int channels[3] = {texel.r, texel.g, texel.b},
                          skies[3] = {sky.r, sky.g, sky.b};
                for (int c = 0; c < 3; ++c) {
                    // Each texel is laid over the sky before the average is taken, so the colour
                    // stored in a fully transparent texel has no weight. With a channel of 100,
                    // alpha 128 and a sky of 179 the sum is (12800 + 22733) / 255, cut to 139.
                    sum[c] += (channels[c] * texel.a + skies[c] * (255 - texel.a)) / 255;
                }
            }
            const Rgba want = map.at(x, y);
            const int wants[3] = {want.r, want.g, want.b};
            for (int c = 0; c < 3; ++c) {
                // Both divisions cut the fraction off, so the result can fall a little below a
                // rounded one, and the slack of 2 takes that up. A sum of 559 gives 139, which
                // matches a wanted value from 137 to 141.
                if (std::abs(sum[c] / (shrink * shrink) - wants[c]) > slack) {
                    ++unlike;
                    // Leaving at the first channel that differs counts the pixel once, so the
                    // result is a number of pixels and not of channels.
                    break;
                }
            }
        }
    }
    return unlike;
}
} // namespace

// The loop checks each format through Tiled's own JSON save. The steps after it reuse what the
// loop left in the folder: the save made from level.tmx is imported, and level.tmx itself is
// drawn.
TEST_F(TiledTest, TiledReadsBothMapsTheToolWritesAsTheLevelAndDrawsItsBlocks) {
    const std::vector<unsigned int> want = gidsOf(level.grid);
    for (const char* name : {"level.tmx", "level.tmj"}) {
        SCOPED_TRACE(name);
        const fs::path map = exported(name);
        // The source's extension goes into the new name without its dot, giving
        // resaved-leveltmx.json and resaved-leveltmj.json. With the stem alone the second round
        // would overwrite the first, and the import below asks for the first by name.
        const fs::path resaved =
            dir.path() / ("resaved-" + fs::path(name).stem().string() +
                          fs::path(name).extension().string().substr(1) + ".json");
        tiledSaves(map, resaved);
        const nlohmann::json json = nlohmann::json::parse(contentsOf(resaved));
        EXPECT_EQ(json.at("width"), 210);
        EXPECT_EQ(json.at("height"), 76);
        EXPECT_EQ(json.at("backgroundcolor"), "#59b3ff") << "the game's sky";
        // This one is fatal because the lines below index layers 0 to 2. The order matters as
        // well, since Tiled draws the layers from the first to the last.
        ASSERT_EQ(json.at("layers").size(), 3u)
            << "the tile layer, the starts and the designer's own object layer";
        const nlohmann::json& layer = json.at("layers").at(0);
        EXPECT_EQ(layer.at("name"), tileLayer);
        EXPECT_EQ(layer.at("data").get<std::vector<unsigned int>>(), want);
        EXPECT_EQ(json.at("layers").at(1).at("objects").size(), 3u)
            << "the player's sprite and collision box, and the enemy's sprite";
        // The default given to value() stands in for a missing key, so a layer saved without
        // \"locked\" counts as unlocked here and for the designer's layer below.
        EXPECT_EQ(json.at("layers").at(1).value("locked", false), true);
        const nlohmann::json& own = json.at("layers").at(2);
        EXPECT_EQ(own.at("name"), "play from here");
        EXPECT_EQ(own.at("type"), "objectgroup");
        EXPECT_TRUE(own.at("objects").empty());
        EXPECT_EQ(own.value("locked", false), false) << "the designer places objects on it";
    }

    // Tiled's save of the export, taken back by the command: the shipped file, and its report.
    const fs::path imported = dir.path() / "terrain.txt";
    // The target starts as a different level, so finding the shipped bytes there afterwards proves
    // that the command replaced it. The entries are counted after this write, so the count must
    // stay the same.
    writeText(imported, "1 2\n");
    const size_t entries = entriesIn(dir.path());
    const CommandRun run = levelmap("--from-tiled " + quoted(dir.path() / "resaved-leveltmx.json") +
                                    " " + quoted(imported));
    EXPECT_EQ(run.status, 0) << joined(run.lines);
    // The four checks, then the tightest place along the route.
    ASSERT_EQ(run.lines.size(), 5u) << joined(run.lines);
    // Searching backwards from position 0 can only match at the start, so this tests how the line
    // begins and leaves its ending free.
    EXPECT_EQ(run.lines[0].rfind("ok    76 rows, 210 columns", 0), 0u) << run.lines[0];
    // Comparing inside EXPECT_TRUE keeps a failure to one short message, where EXPECT_EQ would
    // print both level files in full.
    EXPECT_TRUE(contentsOf(imported) == contentsOf(shippedLevel)) << "not the shipped file";
    EXPECT_EQ(entriesIn(dir.path()), entries) << "something was left beside the level";

    const fs::path picture = dir.path() / "tiled.png";
    // Only the tile layer is drawn, because the tool's picture is compared pixel by pixel and the
    // sprites and boxes on the starts layer would count as differences.
    const CommandRun drawn = tiled("tmxrasterizer",
                                   std::string("--show-layer ") + tileLayer + " " +
                                       quoted(dir.path() / "level.tmx") + " " + quoted(picture),
                                   dir.path());
    ASSERT_EQ(drawn.status, 0) << joined(drawn.lines);
    const Picture sheet = Picture::load("../art/terrain/dirt.png");
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(pixelsUnlike(Picture::load(picture.string()), drawLevelMap(level.grid, sheet, {})),
              0u);
}

// Tiled gives an empty tileset (an image collection with no image yet) before the sheet the sheet's
// own first id when it saves, and reads the shared id as the sheet's: so does the import.
TEST_F(TiledTest, TiledsSaveWithAnEmptyTilesetBeforeTheSheetImportsAsTheLevel) {
    // The ordered kind of JSON keeps the keys as the tool wrote them, where the plain kind would
    // sort them by name.
    nlohmann::ordered_json map = nlohmann::ordered_json::parse(contentsOf(exported("level.tmj")));
    // The map handed to Tiled is still an ordinary one with separate ids, the empty tileset at 1
    // and the sheet at 2. It is Tiled's save that makes them share an id.
    map.at("tilesets").at(0).at("firstgid") = 2;
    nlohmann::ordered_json decor = nlohmann::ordered_json::object();
    // No columns and no tiles are what make this an image collection with nothing in it.
    decor["columns"] = 0;
    decor["firstgid"] = 1;
    decor["name"] = "decor";
    decor["tilecount"] = 0;
    decor["tileheight"] = 16;
    decor["tilewidth"] = 16;
    map.at("tilesets").insert(map.at("tilesets").begin(), decor);
    // Every filled cell moves up by one along with the sheet's first id, or it would show the tile
    // before its own. Code 11 was 12 and becomes 13, and 13 - 2 is 11 again. Empty cells stay 0.
    for (nlohmann::ordered_json& gid : map.at("layers").at(0).at("data")) {
        gid = gid == 0 ? 0 : gid.get<unsigned int>() + 1;
    }
    const fs::path handed = dir.path() / "decor.tmj";
    writeText(handed, map.dump());
    for (const char* name : {"saved.tmx", "saved.json"}) {
        SCOPED_TRACE(name);
        const fs::path saved = dir.path() / name;
        // Without the wrapper a failed save would go on to read a file that may not exist.
        ASSERT_NO_FATAL_FAILURE(tiledSaves(handed, saved));
        const std::string text = contentsOf(saved);
        if (fs::path(name).extension() == ".tmx") {
            EXPECT_NE(text.find("<tileset firstgid=\"1\" name=\"decor\""), std::string::npos);
            // This checks the premise of the test: if Tiled gave the sheet an id of its own, the
            // import below would pass without meeting a shared one. The sheet is told from the
            // other tileset by its source attribute, as it lies in a file of its own.
            EXPECT_NE(text.find("<tileset firstgid=\"1\" source="), std::string::npos)
                << "Tiled no longer shares the id";
        } else {
            const nlohmann::json json = nlohmann::json::parse(text);
            EXPECT_EQ(json.at("tilesets").at(0).at("firstgid"), 1);
            EXPECT_EQ(json.at("tilesets").at(1).at("firstgid"), 1)
                << "Tiled no longer shares the id";
        }
        const LevelFile back = levelOfMap(saved.string());
        ASSERT_EQ(back.error, "");
        EXPECT_TRUE(formatLevel(back.grid) == contentsOf(shippedLevel)) << "not the shipped file";
    }
}

// A designer finds a tile by what it is: every cell of the sheet with art, and no other, is
// described in the tileset, as Tiled reads it.
TEST_F(TiledTest, TiledReadsTheTilesetWithEveryDrawnCellDescribed) {
    const fs::path saved = dir.path() / "terrain.json";
    const CommandRun run =
        tiled("tiled", "--export-tileset ../terrainFile/terrain.tsx " + quoted(saved), dir.path());
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    const nlohmann::json tileset = nlohmann::json::parse(contentsOf(saved));
    EXPECT_EQ(tileset.at("tilecount"), 100);
    EXPECT_EQ(tileset.at("columns"), 10);
    EXPECT_EQ(tileset.at("imagewidth"), 160) << "Tiled found the sheet";

    const Picture sheet = Picture::load("../art/terrain/dirt.png");
    ASSERT_FALSE(sheet.empty());
    std::vector<int> drawn, described;
    // Code 0 is empty space and not a tile a designer picks, so the search starts at 1. A
    // description on tile 0 would therefore fail the comparison at the end.
    for (int code = 1; code < 100; ++code) {
        for (int texel = 0; texel < 16 * 16; ++texel) {
            // The sheet has ten cells of 16 px to a row. Code 37 is column 7 of row 3, so its
            // corner is at x 112, y 48, and texel 20 lies 4 px right and 1 px down from it. One
            // texel that is not fully transparent is enough to count the cell as drawn.
            if (sheet.at(code % 10 * 16 + texel % 16, code / 10 * 16 + texel / 16).a != 0) {
                drawn.push_back(code);
                break;
            }
        }
    }
    for (const nlohmann::json& tile : tileset.at("tiles")) {
        // The ids are taken in the order Tiled saved them, while the drawn codes rise from 1 to
        // 99, so the final comparison also needs the saved tiles in rising order with none twice.
        described.push_back(tile.at("id"));
        EXPECT_FALSE(tile.value("type", "").empty()) << "tile " << tile.at("id");
        // The property is looked up by position, so \"look\" has to stay the first one on every
        // tile.
        EXPECT_EQ(tile.at("properties").at(0).at("name"), "look") << "tile " << tile.at("id");
    }
    EXPECT_EQ(described, drawn);
}

// Each form Tiled 1.8 saves a tile layer in. Tiled keeps the form of the map it reads; the tool
// writes only CSV and arrays, so for the others the test hands Tiled the exported layer as one
// <tile> element a cell, marked with the form Tiled is to write.
struct SavedForm {
    const char* name;
    const char* extension;
    // Null and empty are different cases. An empty string still turns the layer into <tile>
    // elements but adds no attribute, which is the plain XML form.
    const char* marks; // the <data> attributes Tiled is handed; null: the tool's export as it is
    // Each string must appear in the saved text exactly as given, spacing included.
    std::vector<std::string> written; // what shows that Tiled saved in that form
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// SavedForm. Without it a failure would show the parameter as raw bytes.
void PrintTo(const SavedForm& form, std::ostream* out) {
    *out << form.name;
}

// Taking TiledTest as a base brings its SetUp along, so every form is skipped when Tiled is not
// installed.
class TiledSavesTest : public TiledTest, public ::testing::WithParamInterface<SavedForm> {};

// Rebuilds the text around the first CSV data block: what comes before it, a new <data> tag with
// the marks, one element a cell, then the rest from </data> on. The map must hold such a block,
// since neither search is checked.
std::string withTileElements(const std::string& tmx, const std::string& marks) {
    const std::string open = "<data encoding=\"csv\">", close = "</data>";
    const size_t from = tmx.find(open), to = tmx.find(close);
    std::istringstream csv(tmx.substr(from + open.size(), to - from - open.size()));
    // The space is added only when there are marks, so empty ones give exactly <data>.
    std::string tiles = "<data" + std::string(marks[0] ? " " : "") + marks + ">";
    // Skipping white space before each read drops the line break that follows a row's last comma.
    // From \"12,13,\" and a next line starting with 0 come the ids 12, 13 and 0, with no break
    // inside the third.
    for (std::string gid; std::getline(csv >> std::ws, gid, ',');) {
        tiles += "<tile gid=\"" + gid + "\"/>";
    }
    return tmx.substr(0, from) + tiles + tmx.substr(to);
}

TEST_P(TiledSavesTest, TheLevelReadBackFromTiledsSaveIsTheShippedFileByteForByte) {
    const SavedForm& form = GetParam();
    fs::path handed = exported("level.tmx");
    // A form without marks goes to Tiled as the tool wrote it. For the others the export on disk
    // is rewritten into a second file, so level.tmx is needed either way.
    if (form.marks != nullptr) {
        handed = dir.path() / "marked.tmx";
        writeText(handed, withTileElements(contentsOf(dir.path() / "level.tmx"), form.marks));
    }
    const fs::path saved = dir.path() / (std::string("saved") + form.extension);
    tiledSaves(handed, saved);
    const std::string text = contentsOf(saved);
    // If Tiled fell back to another form, the level would still read back well and this case would
    // prove nothing about its own form, so the saved text is checked before the import.
    for (const std::string& mark : form.written) {
        ASSERT_NE(text.find(mark), std::string::npos) << "Tiled did not save " << form.name;
    }

    // The command writes what it reads through the level writer; the first test runs it whole.
    const LevelFile back = levelOfMap(saved.string());
    ASSERT_EQ(back.error, "");
    EXPECT_TRUE(formatLevel(back.grid) == contentsOf(shippedLevel)) << "not the shipped file";
}

// The last argument names each case after its form. GoogleTest takes only letters, digits and
// underscores there and wants each name once, so a new form needs a name like jsonZlib. The \"[0,
// 0,\" mark also relies on the level's first two cells being empty.
INSTANTIATE_TEST_SUITE_P(
    EachForm, TiledSavesTest,
    ::testing::Values(
        SavedForm{"csv", ".tmx", nullptr, {"<data encoding=\"csv\">"}},
        SavedForm{"xml", ".tmx", "", {"<data>", "<tile gid=\"34\"/>"}},
        SavedForm{"base64", ".tmx", "encoding=\"base64\"", {"<data encoding=\"base64\">"}},
        SavedForm{"zlib",
                  ".tmx",
                  "encoding=\"base64\" compression=\"zlib\"",
                  {"<data encoding=\"base64\" compression=\"zlib\">"}},
        SavedForm{"gzip",
                  ".tmx",
                  "encoding=\"base64\" compression=\"gzip\"",
                  {"<data encoding=\"base64\" compression=\"gzip\">"}},
        SavedForm{"zstd",
                  ".tmx",
                  "encoding=\"base64\" compression=\"zstd\"",
                  {"<data encoding=\"base64\" compression=\"zstd\">"}},
        SavedForm{"jsonArray", ".json", nullptr, {"\"data\":[0, 0,"}},
        SavedForm{"jsonBase64", ".json", "encoding=\"base64\"", {"\"encoding\":\"base64\""}},
        SavedForm{"jsonZlib",
                  ".tmj",
                  "encoding=\"base64\" compression=\"zlib\"",
                  {"\"compression\":\"zlib\"", "\"encoding\":\"base64\""}}),
    [](const ::testing::TestParamInfo<SavedForm>& info) { return std::string(info.param.name); });

// The maps are built as text and the command runs without a display, so Tiled is not needed here.
// Every refusal must give status 2 and one line, and leave the target's bytes alone.
TEST(TiledRefusal, MapsThatWouldLoseOrChangeTheLevelAreRefusedAndTheLevelIsLeftAsItWas) {
    struct Case {
        const char* name;
        const char* file;
        std::string map;
        std::string because; // in the one line, after the map's path
    };
    const Case cases[] = {
        {"plain text", "map.tmx", "11 12 13\n", "not a Tiled map: neither XML nor JSON"},
        {"a tileset", "map.tmx", contentsOf("../terrainFile/terrain.tsx"),
         "not a Tiled map: its XML holds a <tileset>, not a <map>"},
        {"broken XML", "map.tmx", tmxMap(tmxTerrainTileset() + "<layer>"),
         "not a Tiled map: not well-formed XML"},
        {"JSON of a tileset", "map.json", "{\"type\":\"tileset\"}", "not a Tiled map"},
        {"infinite", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(), tmxSmallSize,
                "orientation=\"orthogonal\" infinite=\"1\""),
         "an infinite map"},
        {"isometric", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(), tmxSmallSize,
                "orientation=\"isometric\" infinite=\"0\""),
         "a map of \"isometric\" orientation, not orthogonal"},
        {"two tile layers", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0,10", "ground") + "<group name=\"g\">" +
                tmxLayer("0,0,0,0,0,0", "decor") + "</group>"),
         "2 tile layers, \"ground\" and \"decor\", where the level is one; merge them"},
        {"no tile layer", "map.tmx", tmxMap(tmxTerrainTileset() + "<objectgroup name=\"starts\"/>"),
         "no tile layer"},
        {"another tileset's tile", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxTileset("props", 101, 100, "props.png") +
                tmxLayer("11,12,13,0,102,10")),
         "layer \"terrain\" at x 1, y 1 (line 2, column 2 of the level): a tile of the tileset "
         "\"props\", which is not the terrain sheet: its image is props.png, not dirt.png"},
        {"past the sheet", "map.tmx", tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0,101")),
         "layer \"terrain\" at x 2, y 1 (line 2, column 3 of the level): global id 101, past the "
         "terrain sheet's last tile (100)"},
        {"flipped", "map.tmx", tmxMap(tmxTerrainTileset() + tmxLayer("11,2147483660,13,0,0,10")),
         "layer \"terrain\" at x 1, y 0 (line 1, column 2 of the level): a flipped or rotated "
         "tile"},
        {"rotated, in JSON", "map.json", tmjMap(tmjLayer("", "[11,12,13,0,0,1610612746]")),
         "layer \"terrain\" at x 2, y 1 (line 2, column 3 of the level): a flipped or rotated "
         "tile"},
        {"rotated 120 degrees", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer("11,12,268435469,0,0,10")),
         "layer \"terrain\" at x 2, y 0 (line 1, column 3 of the level): a flipped or rotated "
         "tile"},
        {"another sheet", "map.tmx", tmxMap(tmxTileset("props", 1, 100, "props.png") + tmxLayer()),
         "its tileset \"props\" is not the terrain sheet: its image is props.png, not dirt.png"},
        {"bigger tiles", "map.tmx",
         tmxMap(tmxTileset("big", 1, 100, "../art/terrain/dirt.png", 32) + tmxLayer()),
         "its tileset \"big\" is not the terrain sheet: its tiles are 32 x 32 px, not 16 x 16"},
        {"broken zlib", "map.tmx",
         tmxMap(tmxTerrainTileset() +
                "<layer name=\"terrain\" width=\"3\" height=\"2\"><data "
                "encoding=\"base64\" compression=\"zlib\">AAAAAA==</data></layer>"),
         "layer \"terrain\": its zlib data does not unpack to the map's 6 tiles"},
        {"huge", "map.tmx",
         tmxMap(tmxTerrainTileset() + "<layer name=\"terrain\"><data encoding=\"base64\" "
                                      "compression=\"zstd\">AAAAAA==</data></layer>",
                "width=\"100000\" height=\"100000\""),
         "a map of 100000 x 100000 tiles, more than the " +
             std::to_string(ImportLimits::mostTiles) + " tiles a level may hold"},
    };
    TempDirectory dir("tiledRefusal");
    ASSERT_FALSE(dir.path().empty());
    const fs::path target = dir.path() / "terrain.txt";
    const std::string before = "11 12 13\n0 0 10\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, and their maps have different extensions. Emptying it first
        // makes the count of 2 at the end exact: this case's map and the target.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            fs::remove(entry.path());
        }
        const fs::path map = dir.path() / c.file;
        writeText(map, c.map);
        writeText(target, before);
        const CommandRun run =
            levelmapWithoutDisplay("--from-tiled " + quoted(map) + " " + quoted(target));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        // The reason must follow the map's path directly but need not end the line, so a case may
        // give just the start of it, as \"an infinite map\" does.
        EXPECT_NE(run.lines[0].find(map.string() + ": " + c.because), std::string::npos)
            << run.lines[0];
        EXPECT_EQ(contentsOf(target), before);
        EXPECT_EQ(entriesIn(dir.path()), 2u) << "something was left beside the level";
    }
}

TEST(TiledRefusal, ExportRefusesCodesWithNoTileAndOtherTargetsAndLeavesTheMapAsItWas) {
    TempDirectory dir("tiledRefusal");
    ASSERT_FALSE(dir.path().empty());
    const fs::path level = dir.path() / "terrain.txt", map = dir.path() / "level.tmx";
    const fs::path notTerrain = dir.path() / "props.tsx";
    // Code 120 sits in the third place of the second line, which is where the first case's message
    // has to point.
    writeText(level, "11 12 13\n10 10 120\n");
    // This text is no map at all, so even an export that failed halfway through writing would show
    // as a change.
    writeText(map, "kept");
    // The tile size, count and columns fit the terrain sheet, which leaves the image as the one
    // thing to refuse.
    writeText(notTerrain,
              "<tileset name=\"props\" tilewidth=\"16\" tileheight=\"16\" "
              "tilecount=\"100\" columns=\"10\"><image source=\"props.png\"/></tileset>");
    struct Case {
        std::string args;
        std::string because;
    };
    // All three cases use the level with code 120, yet the last two must name the target and the
    // tileset. The command therefore has to check those before the codes, and another order would
    // change the line it prints.
    const Case cases[] = {
        {quoted(level) + " " + quoted(map),
         level.string() + ": line 2, column 3 holds code 120, which has no tile on the terrain "
                          "sheet (codes 0 to 99)"},
        {quoted(level) + " " + quoted(dir.path() / "level.txt"),
         "level.txt: a Tiled map is .tmx (XML) or .tmj or .json (JSON)"},
        {quoted(level) + " " + quoted(map) + " " + quoted(notTerrain),
         "props.tsx: not the terrain sheet's tileset: its image is props.png, not dirt.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandRun run = levelmapWithoutDisplay("--to-tiled " + c.args);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_NE(run.lines[0].find(c.because), std::string::npos) << run.lines[0];
        EXPECT_EQ(contentsOf(map), "kept");
        // The three files are the level, the map and the other tileset. In the second case this
        // count is what shows that level.txt was not created.
        EXPECT_EQ(entriesIn(dir.path()), 3u) << "something was left beside the map";
    }
}

// The game reads a short row's missing codes as empty space and drops a long row's extra ones;
// the map holds the level the game plays.
TEST(TiledExport, RaggedRowsAreTheLevelAsTheGameReadsIt) {
    // The conversion is called directly, without the command or any file, on rows that are exact,
    // short, long and empty.
    const LevelAsMap asMap = mapOfLevel({{1, 2, 3}, {4}, {5, 6, 7, 8}, {}}, "terrain.tsx");
    ASSERT_EQ(asMap.error, "");
    // The width is 3, the length of the first row, and not 4, the length of the longest.
    EXPECT_EQ(asMap.map.width(), 3);
    EXPECT_EQ(asMap.map.height(), 4);
    ASSERT_TRUE(asMap.map.layers().front().isTileLayer);
    // Each row fills three cells, and each code goes up by one. The row {4} gives 5, 0, 0, the row
    // {5, 6, 7, 8} gives 6, 7, 8 without its last code, and the empty row gives three zeros.
    EXPECT_EQ(asMap.map.layers().front().gids,
              (std::vector<std::uint32_t>{2, 3, 4, 5, 0, 0, 6, 7, 8, 0, 0, 0}));
}

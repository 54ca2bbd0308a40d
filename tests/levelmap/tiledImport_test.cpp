// Taking a level from a Tiled map whatever the file holds: every hostile map, path and machine
// gives either the level or one line and status 2 with the level file as it was; global ids go to
// tilesets as Tiled 1.8 gives them; the level file is written through links and never over a
// read-only file.
#include "level/levelFile.h"
#include "level/levelWriter.h"
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"

#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"
#include "support/tiledText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Differs from the 10 11 12 over 0 0 9 that the usual small map gives, so a refused import that
// wrote its level anyway would show in the comparison.
const std::string before = "11 12 13\n0 0 10\n"; // the level file every refusal must leave

// Groups nested depth deep in either format, named g1 outermost, around the terrain layer.
std::string xmlGroups(int depth) {
    // Both strings grow by appending. The openings therefore run from g1 outermost to the last
    // group innermost, while the closings bear no name and may gather in the same order. At depth
    // 2 the layer sits inside g2, which sits inside g1.
    std::string open, close;
    for (int i = 1; i <= depth; ++i) {
        open += "<group name=\"g" + std::to_string(i) + "\">";
        close += "</group>";
    }
    // The tileset stays outside the groups, directly in the map, so the depth changes nothing but
    // where the layer lies.
    return tmxMap(tmxTerrainTileset() + open + tmxLayer() + close);
}

// The JSON twin of xmlGroups, with the same names and order, so one expected reason serves both
// formats.
std::string jsonGroups(int depth) {
    std::string open, close;
    for (int i = 1; i <= depth; ++i) {
        // Each group leaves an object and its list of layers open, so it costs two levels of JSON
        // nesting where XML pays one. The group limit must therefore be reached before the nesting
        // limit, or jsonGroups would be refused for the wrong reason.
        open += "{\"type\":\"group\",\"name\":\"g" + std::to_string(i) + "\",\"layers\":[";
        // The list closes before the object that holds it, the reverse of how the opening began
        // them.
        close += "]}";
    }
    return tmjMap(open + tmjLayer() + close);
}

// Each test gets a fresh fixture, and so a folder and a level path of its own. Tests lay out the
// folder, put the known level in target, run the tool or levelOfMap, and hand the outcome of a
// tool run to expectRefused, which also checks that folder. The number of entries a test passes
// must follow whatever it creates there.
class TiledImport : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. With an empty folder path, target
    // would be plain terrain.txt and the tests would write in the working directory.
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    // The name may hold a folder, as locked/map.tmx does, which the test makes first. Reusing a
    // name replaces the earlier map and adds no entry to the folder.
    fs::path mapWith(const std::string& name, const std::string& text) {
        const fs::path map = dir.path() / name;
        writeText(map, text);
        return map;
    }

    // The one line a refusal must be, and the level file and its folder as they were.
    void expectRefused(const CommandRun& run, const std::string& map, const std::string& because,
                       size_t entries) {
        // Status 2 alone proves little, since other refusals than the map's own end in it too; the
        // reason checked below tells them apart.
        EXPECT_EQ(run.status, 2);
        // Fatal, because the lines below read the first one. It returns from this helper only, so
        // a caller's loop goes on to its next case and its cleanup still runs.
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The path given is the one the tool should print, which may be the level's instead
        // of the map's, or have a newline written as an escape.
        EXPECT_EQ(run.lines[0].rfind("levelmap: " + map + ": ", 0), 0u) << run.lines[0];
        EXPECT_NE(run.lines[0].find(because), std::string::npos) << run.lines[0];
        // Holds only if the caller wrote the known text to target before running the tool.
        EXPECT_EQ(contentsOf(target), before);
        // Counts what lies directly in the folder, with the level and the map among it, so a
        // temporary file left by an abandoned write makes one too many. What lies inside a
        // subfolder is not counted.
        EXPECT_EQ(entriesIn(dir.path()), entries) << "something was left beside the level";
    }

    TempDirectory dir{"tiledImport"};
    // Initialised from dir, so it must stay declared after it: members are built in the order of
    // their declaration.
    fs::path target = dir.path() / "terrain.txt";
};
} // namespace

// Runs the whole tool on each map, not just the reader, so the status, the single line and the
// untouched level are checked together.
TEST_F(TiledImport, HostileMapsAreRefusedInOneLineWithTheLevelLeftAsItWas) {
    struct Case {
        const char* name;
        const char* file;
        std::string map;
        std::string because;
    };
    // The expected reasons are built from the limits themselves, so a changed limit changes the
    // maps and the wording together.
    const std::string limit = std::to_string(ImportLimits::mostTiles);
    const std::string deepest = std::to_string(ImportLimits::deepestGroup);
    // Groups are numbered from 1 at the outside, so the first one past the limit bears the limit
    // plus one. That is the innermost group of the two cases that go one too deep, and it lies
    // within exactly as many others as the limit allows.
    const std::string past = "g" + std::to_string(ImportLimits::deepestGroup + 1);
    const std::string nesting = std::to_string(ImportLimits::deepestNesting);
    // Some of these numbers would pass for right if they were cast. The width 4294967299 is 2^32 +
    // 3, which 32 bits would cut to the map's true 3; 92233720368547758083 is five times 2^64 plus
    // 3, which would wrap to 3 as well; and the tile count 4294967396 is 2^32 + 100, the sheet's
    // own count. Reasons are matched as part of the line, so a case may give just the words that
    // set it apart.
    const Case cases[] = {
        // Wrong JSON types in each object the reader touches.
        {"type a number", "map.json", "{\"type\":8}", "its \"type\" is a number, not text"},
        {"a list", "map.json", "[1,2]", "not a Tiled map: its JSON is a list, not an object"},
        {"width a list", "map.json", tmjMap(tmjLayer(), ",\"width\":[3]"),
         "its \"width\" is a list, not a number"},
        {"orientation a number", "map.json", tmjMap(tmjLayer(), ",\"orientation\":5"),
         "its \"orientation\" is a number, not text"},
        {"infinite text", "map.json", tmjMap(tmjLayer(), ",\"infinite\":\"no\""),
         "its \"infinite\" is text, not true or false"},
        {"tilesets an object", "map.json", tmjMap(tmjLayer(), ",\"tilesets\":{}"),
         "its \"tilesets\" is an object, not a list"},
        {"tileset a number", "map.json", tmjMap(tmjLayer(), "", tmjSmallSize, "7"),
         "its tileset 1 is a number, not an object"},
        {"firstgid a list", "map.json",
         tmjMap(tmjLayer(), "", tmjSmallSize,
                "{\"firstgid\":[1],\"source\":\"" + terrainTilesetPath() + "\"}"),
         "its tileset 1's \"firstgid\" is a list, not a number"},
        {"tileset name a number", "map.json",
         tmjMap(tmjLayer(), "", tmjSmallSize, "{\"firstgid\":1,\"name\":3,\"tilecount\":100}"),
         "its tileset 1's \"name\" is a number, not text"},
        {"layers text", "map.json", tmjMap(tmjLayer(), ",\"layers\":\"x\""),
         "its \"layers\" is text, not a list"},
        {"layer null", "map.json", tmjMap("null"), "its layers hold null, not a layer"},
        {"layer type a number", "map.json", tmjMap("{\"type\":8}"),
         "a layer's \"type\" is a number, not text"},
        {"layer name an object", "map.json", tmjMap("{\"type\":\"tilelayer\",\"name\":{}}"),
         "a layer's \"name\" is an object, not text"},
        {"group layers a number", "map.json", tmjMap("{\"type\":\"group\",\"layers\":3}"),
         "a group's \"layers\" is a number, not a list"},
        {"data an object", "map.json", tmjMap(tmjLayer("", "{}")),
         "its layer \"terrain\"'s \"data\" is an object, not a list or text"},
        {"encoding a number", "map.json", tmjMap(tmjLayer("\"encoding\":1,", "\"AAAA\"")),
         "its layer \"terrain\"'s \"encoding\" is a number, not text"},
        {"a cell a list", "map.json", tmjMap(tmjLayer("", "[[11],12,13,0,0,10]")),
         "layer \"terrain\": its data holds a list at cell 1, which is not a tile id"},
        {"tileset file type a number", "map.json",
         tmjMap(tmjLayer(), "", tmjSmallSize, "{\"firstgid\":1,\"source\":\"bad.tsj\"}"),
         "bad.tsj: its \"type\" is a number, not text"},
        // Paths the file system cannot follow.
        {"tileset in a loop", "map.tmx",
         tmxMap("<tileset firstgid=\"1\" source=\"loop/terrain.tsx\"/>" + tmxLayer("11,0,0,0,0,0")),
         "loop/terrain.tsx: cannot be read: Too many levels of symbolic links"},
        // Groups past the limit, named; twenty thousand deep is refused as soon as the limit.
        {"deep XML groups", "map.tmx", xmlGroups(ImportLimits::deepestGroup + 1),
         "its group \"" + past + "\" lies within " + deepest + " others"},
        {"deep JSON groups", "map.json", jsonGroups(ImportLimits::deepestGroup + 1),
         "its group \"" + past + "\" lies within " + deepest + " others"},
        // Nesting past any map is refused before the parser goes deep, and so is more markup than
        // a map holds; a '<' or '>' in a comment, CDATA or a value counts for nothing.
        {"JSON 100,000 deep", "map.json",
         "{\"p\":" + repeated("[", 100000) + repeated("]", 100000) + ",\"q\":0}",
         "not a Tiled map: it nests more than " + nesting + " levels deep"},
        {"JSON one past the nesting limit", "map.json",
         tmjMap(tmjLayer(), ",\"p\":" + repeated("[", ImportLimits::deepestNesting) +
                                repeated("]", ImportLimits::deepestNesting)),
         "it nests more than " + nesting + " levels deep"},
        {"XML 100,000 deep", "map.tmx",
         tmxMap(tmxTerrainTileset() + repeated("<a>", 100000) + repeated("</a>", 100000)),
         "not a Tiled map: it nests more than " + nesting + " levels deep"},
        {"XML one past the nesting limit", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer() +
                repeated("<a x=\"/>\">", ImportLimits::deepestNesting) +
                repeated("</a>", ImportLimits::deepestNesting)),
         "it nests more than " + nesting + " levels deep"},
        {"more XML elements than a map holds", "map.tmx",
         tmxMap(tmxTerrainTileset() + repeated("<tile/>", int(ImportLimits::mostElements))),
         "it holds more than " + std::to_string(ImportLimits::mostElements) + " XML elements"},
        // Numbers out of range are never cast.
        {"width past 32 bits", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(), "width=\"4294967299\" height=\"2\""),
         "a map of 4294967299 x 2 tiles, more than the " + limit + " tiles a level may hold"},
        {"width of 20 digits", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(), "width=\"92233720368547758083\" height=\"2\""),
         "a map of 92233720368547758083 x 2 tiles, more than the " + limit},
        {"width of 21 digits", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(), "width=\"+922337203685477580830\" height=\"2\""),
         "a map of +922337203685477580830 x 2 tiles, more than the " + limit},
        {"height of minus 21 digits", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(), "width=\"3\" height=\"-922337203685477580830\""),
         "a map of 3 x -922337203685477580830 tiles, which holds no level"},
        {"the largest 64-bit width", "map.json",
         tmjMap(tmjLayer(), ",\"width\":18446744073709551615"),
         "a map of 18446744073709551615 x 2 tiles, more than the " + limit},
        {"JSON width of 20 digits", "map.json",
         tmjMap(tmjLayer(), ",\"width\":92233720368547758083"),
         "it holds the number 92233720368547758083, past any whole number a map holds"},
        {"JSON width of 21 digits", "map.json",
         tmjMap(tmjLayer(), ",\"width\":-922337203685477580830"),
         "it holds the number -922337203685477580830, past any whole number a map holds"},
        {"JSON width as text of 21 digits", "map.json",
         tmjMap(tmjLayer(), ",\"width\":\"922337203685477580830\""),
         "a map of 922337203685477580830 x 2 tiles, more than the " + limit},
        // A long value is quoted cut short, so the line stays a line; XML holds no tag longer
        // than its markup limit.
        {"width of 3,000 digits", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer(),
                "width=\"" + repeated("9", 3000) + "\" height=\"2\""),
         "a map of " + repeated("9", 40) + "... (3000 characters) x 2 tiles, more than the " +
             limit},
        {"JSON width of a million digits", "map.json",
         tmjMap(tmjLayer(), ",\"width\":" + repeated("9", 1000000)),
         "it holds a number of 1000000 characters at line 1, column "},
        {"width 1e400", "map.json", tmjMap(tmjLayer(), ",\"width\":1e400"),
         "not well-formed JSON (number overflow parsing '1e400')"},
        {"gid of 21 digits", "map.tmx",
         tmxMap(tmxTerrainTileset() +
                "<layer name=\"terrain\" width=\"3\" height=\"2\"><data><tile "
                "gid=\"100000000000000000011\"/></data></layer>"),
         "its tile 1's \"gid\" is \"100000000000000000011\", not a whole number from 0 to "
         "4294967295"},
        {"CSV id of 21 digits", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer("11,100000000000000000012,13,0,0,10")),
         "its CSV data holds the tile id 100000000000000000012, too large for 32 bits, at "
         "character 4"},
        {"an object's x past a double", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer() +
                "<objectgroup name=\"play from here\"><object name=\"here\" x=\"1e400\" "
                "y=\"0\"/></objectgroup>"),
         "its object layer \"play from here\"'s object \"here\"'s \"x\" is \"1e400\", not a "
         "number of px"},
        {"an object's y text", "map.json",
         tmjMap(tmjLayer() + ",{\"type\":\"objectgroup\",\"name\":\"decor\",\"objects\":[{"
                             "\"name\":\"rock\",\"x\":1,\"y\":\"12abc\"}]}"),
         "its object layer \"decor\"'s object \"rock\"'s \"y\" is \"12abc\", not a number of px"},
        {"width 1e300", "map.json", tmjMap(tmjLayer(), ",\"width\":1e300"),
         "a map of 1e+300 x 2 tiles, more than the " + limit},
        {"negative width", "map.json", tmjMap(tmjLayer(), ",\"width\":-3"),
         "a map of -3 x 2 tiles, which holds no level"},
        {"fractional height", "map.json", tmjMap(tmjLayer(), ",\"height\":2.5"),
         "a map of 3 x 2.5 tiles: \"2.5\" is not a whole number"},
        {"one past the limit", "map.tmx",
         tmxMap(tmxTerrainTileset(),
                "width=\"" + std::to_string(ImportLimits::mostTiles + 1) + "\" height=\"1\""),
         "more than the " + limit + " tiles a level may hold"},
        {"negative first id", "map.tmx",
         tmxMap("<tileset firstgid=\"-1\" source=\"" + terrainTilesetPath() + "\"/>" + tmxLayer()),
         "its tileset \"terrain\"'s \"firstgid\" is \"-1\", not a whole number from 0 to "
         "4294967295"},
        {"tile count past 32 bits", "map.tmx",
         tmxMap("<tileset firstgid=\"1\" name=\"big\" tilewidth=\"16\" tileheight=\"16\" "
                "tilecount=\"4294967396\" columns=\"10\"><image source=\"dirt.png\"/></tileset>" +
                tmxLayer()),
         "its tileset \"big\" is not the terrain sheet: its \"tilecount\" is \"4294967396\""},
        {"cell 1e300", "map.json", tmjMap(tmjLayer("", "[1e300,12,13,0,0,10]")),
         "its data holds 1e+300 at cell 1, which is not a tile id"},
        {"negative cell", "map.tmx",
         tmxMap(tmxTerrainTileset() +
                "<layer name=\"terrain\" width=\"3\" height=\"2\"><data><tile "
                "gid=\"-1\"/></data></layer>"),
         "its tile 1's \"gid\" is \"-1\", not a whole number"},
        // Names that would break the line.
        {"a newline in a layer's name", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0,10", "top&#10;soil") +
                tmxLayer("0,0,0,0,0,0", "decor")),
         "2 tile layers, \"top\\nsoil\" and \"decor\""},
        {"an escape in a tileset's name", "map.json",
         tmjMap(tmjLayer(), "", tmjSmallSize,
                "{\"firstgid\":1,\"name\":\"\\u001b[31mred\",\"tilecount\":0,\"columns\":0}"),
         "its tileset \"\\x1b[31mred\" is not the terrain sheet"},
        // libxml2 breaks this reason over two lines: it stays on one.
        {"a byte that is not UTF-8", "map.tmx",
         tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0,10", "\xe9")),
         "not well-formed XML (line 4: Input is not proper UTF-8, indicate encoding ! Bytes: "
         "0xE9 "},
        // Entities could stand for any amount of text, or another file.
        {"entities", "map.tmx",
         "<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\">]>" +
             tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0,10", "&a;")).substr(39),
         "its XML declares a DOCTYPE of its own (entities, attributes or others), which Tiled "
         "never writes"},
    };
    // The source of one case's tileset, found beside the map. Its type is a number, the same fault
    // as in the first case but one file further on, so the reason has to name this file. It lies
    // there in all the cases and is counted among the entries.
    writeText(dir.path() / "bad.tsj", "{\"type\":8}");
    fs::create_directory(dir.path() / "loop");
    // A link's relative target is looked up from the link's own folder, so this one leads back to
    // itself and opening it fails with the system's error for too many links.
    fs::create_symlink("terrain.tsx", dir.path() / "loop" / "terrain.tsx");
    const size_t entries = 4; // the level, bad.tsj, loop/ and the map
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh each round, so one case that wrongly changes the level does not make
        // those after it fail too.
        writeText(target, before);
        const fs::path map = mapWith(c.file, c.map);
        // With no display, a map taken by mistake would also end in status 2 and one line, about
        // the display. Only the reason shows that the map itself was refused.
        expectRefused(levelmapWithoutDisplay("--from-tiled " + quoted(map) + " " + quoted(target)),
                      map.string(), c.because, entries);
        // The cases use both map.json and map.tmx. One left behind would be a fifth entry when the
        // other name comes next.
        fs::remove(map);
    }
}

// Failures of the file system itself, where the line must carry the system's own reason and a path
// printed so that it stays on one line.
TEST_F(TiledImport, PathsTheFileSystemCannotFollowAreRefusedInOneLine) {
    // Written once for all the cases, since each of them must leave it alone.
    writeText(target, before);
    const fs::path loop = dir.path() / "loop.tmx";
    // The link names itself, so following it never arrives at a file.
    fs::create_symlink("loop.tmx", loop);
    // 304 bytes, past the 255 that Linux file systems commonly take for one name. The file is
    // never created, so it is not among the entries counted below.
    const fs::path tooLong = dir.path() / (std::string(300, 'm') + ".tmx");
    // The name holds a real newline, which would split the refusal in two if it were printed raw.
    // The contents are no map, so the file is opened and then refused.
    const fs::path withNewline = mapWith("two\nlines.tmx", "not a map");
    fs::create_directory(dir.path() / "locked");
    // Written before its folder is locked below, for an ordinary user could not create it
    // afterwards. Its contents are a good map, so the locked folder is the one thing left to
    // refuse it for.
    const fs::path locked =
        mapWith("locked/map.tmx", tmxMap(tmxTerrainTileset() + tmxLayer("11,0,0,0,0,0")));
    ::chmod((dir.path() / "locked").c_str(), 0);
    // The display is taken out of the environment, so no run here can get as far as a report.
    const std::string tool = "env -u DISPLAY " + shellQuoted(LEVELMAP_PATH);
    // The superuser may search any folder: the locked one is tried as nobody, with a copy of the
    // tool that nobody may run wherever the build lies.
    std::string lockedTool = tool;
    // A folder apart from the test's own, so the copy of the tool does not add to the entries
    // counted there.
    TempDirectory forNobody{"tiledImportTool"};
    // An ordinary user is stopped by the folder's mode already and keeps the plain command.
    if (::geteuid() == 0) {
        const fs::path copy = forNobody.path() / "levelmap";
        fs::copy_file(LEVELMAP_PATH, copy);
        // Both the folder and the copy are opened to others: to run a file a user must be able to
        // search the folder it lies in as well as execute it.
        fs::permissions(forNobody.path(), fs::perms(0755));
        fs::permissions(copy, fs::perms(0755));
        // The user, the group and the supplementary groups are all given up. Keeping any of root's
        // groups could still grant access that nobody does not have.
        lockedTool =
            "setpriv --reuid=nobody --regid=nogroup --clear-groups env -u DISPLAY " + quoted(copy);
    }
    // The printed path is kept apart from the real one because they differ for the name with a
    // newline, and the command is kept per case because only the locked folder may need another
    // user.
    struct Case {
        fs::path map;
        std::string printed;
        std::string because;
        std::string levelmap;
    };
    const Case cases[] = {
        {loop, loop.string(), "cannot be read: Too many levels of symbolic links", tool},
        {tooLong, tooLong.string(), "cannot be read: File name too long", tool},
        {withNewline, (dir.path() / "two\\nlines.tmx").string(), "not a Tiled map", tool},
        {locked, locked.string(), "cannot be read: Permission denied", lockedTool},
    };
    // A failed check inside expectRefused returns from that helper alone, so the loop always gets
    // to the line after it that unlocks the folder, without which an ordinary user could not clear
    // it away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        // The four entries are the level, the looping link, the file with a newline in its name
        // and the locked folder.
        expectRefused(
            runCommand(c.levelmap + " --from-tiled " + quoted(c.map) + " " + quoted(target)),
            c.printed, c.because, 4);
    }
    ::chmod((dir.path() / "locked").c_str(), 0700);
}

// The report runs after the write: without a display to run it on, nothing is written.
TEST_F(TiledImport, WithoutADisplayForTheReportTheLevelIsLeftAsItWas) {
    writeText(target, before);
    // A good map, so nothing but the display can stop it. Its level would not equal the one
    // already in target, so a write ahead of the display check would be seen.
    const fs::path map =
        mapWith("map.tmx", tmxMap(tmxTerrainTileset() + tmxLayer("1,1,1,10,10,10")));
    // The line still opens with the map's path, though the map is not at fault. The two entries
    // are the level and the map.
    expectRefused(levelmapWithoutDisplay("--from-tiled " + quoted(map) + " " + quoted(target)),
                  map.string(), "no display to make the hidden GL context on for the report", 2);
}

TEST_F(TiledImport, ALinkedLevelIsWrittenThroughAndAReadOnlyOneIsRefused) {
    // The sheet's first id is 1, so global id 2 becomes tile 1 and 11 becomes 10, which is the
    // level expected in the real file below.
    const fs::path map =
        mapWith("map.tmx", tmxMap(tmxTerrainTileset() + tmxLayer("2,2,2,11,11,11")));
    fs::create_directory(dir.path() / "levels");
    const fs::path real = dir.path() / "levels" / "real.txt", link = dir.path() / "level.txt";
    writeText(real, before);
    // The target is relative to the folder the link lies in, not to the working directory.
    fs::create_symlink("levels/real.txt", link);
    const CommandRun run = levelmap("--from-tiled " + quoted(map) + " " + quoted(link));
    // Status 2 is the refusal. The report runs after the write and may end in another status of
    // its own, so success is not asked for here.
    EXPECT_NE(run.status, 2) << joined(run.lines);
    // Writing a new file and renaming it over the given path would put a plain file where the link
    // was and leave the real level old. Both are checked, here and on the next line.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_EQ(contentsOf(real), "1 1 1\n10 10 10\n");
    // Only real.txt may be there: a temporary file beside the real level would count as a second
    // entry.
    EXPECT_EQ(entriesIn(dir.path() / "levels"), 1u);

    writeText(target, before);
    ::chmod(target.c_str(), 0444);
    // The refusal names the level, not the map, since it is the level that cannot be replaced. The
    // superuser can write to a file of mode 0444 all the same, so under root this passes only if
    // the tool looks at the mode itself. The four entries are the map, the levels folder, the link
    // and this level.
    expectRefused(levelmap("--from-tiled " + quoted(map) + " " + quoted(target)), target.string(),
                  "is read-only; it was left as it was", 4);
}

// What Tiled 1.8 draws, the level holds: found by saving each map with the real Tiled, whose save
// renumbers every cell by the tileset it gave the cell to.
TEST_F(TiledImport, GlobalIdsGoToTilesetsAsTiledGivesThem) {
    struct Case {
        const char* name;
        std::string tilesets;
        const char* csv;
        std::string want; // the level file, or the cell's refusal
    };
    // Holds the global ids 1 to 100, so a terrain sheet placed behind it starts at 101 and ends at
    // 200.
    const std::string props = tmxTileset("props", 1, 100, "props.png");
    // A cell goes to the tileset with the highest first id not above it, and its tile is the id
    // less that first id: with the sheet at 101, 111 gives tile 10. Where two tilesets share a
    // first id the later one listed wins, even when it is empty, so decor before the sheet does no
    // harm and decor after it takes the cells. The id 2147483648 is 2^31, a flip flag with nothing
    // under it, and counts as an empty cell.
    const Case cases[] = {
        {"an empty tileset sharing the sheet's first id",
         tmxTileset("decor", 1, 0, "") + tmxTerrainTileset(1), "11,12,13,0,0,10",
         "10 11 12\n0 0 9\n"},
        {"a missing sheet sharing it, as Tiled saves one",
         tmxTileset("gone", 1, 0, "missing.png") + tmxTerrainTileset(1), "11,12,13,0,0,10",
         "10 11 12\n0 0 9\n"},
        {"the sheet behind another", props + tmxTerrainTileset(101), "111,112,113,0,0,110",
         "10 11 12\n0 0 9\n"},
        {"listed out of order", tmxTerrainTileset(101) + props, "111,112,113,0,0,110",
         "10 11 12\n0 0 9\n"},
        {"the sheet twice", tmxTerrainTileset(1) + tmxTerrainTileset(101), "11,112,13,0,0,110",
         "10 11 12\n0 0 9\n"},
        {"a first id of 0", tmxTerrainTileset(0), "10,11,12,0,0,9", "10 11 12\n0 0 9\n"},
        {"a flipped nothing", tmxTerrainTileset(1), "11,2147483648,13,0,0,10", "10 0 12\n0 0 9\n"},
        {"a later tileset sharing the sheet's first id",
         tmxTerrainTileset(1) + tmxTileset("decor", 1, 0, ""), "11,12,13,0,0,10",
         "a tile of the tileset \"decor\", which is not the terrain sheet"},
        {"below every tileset", tmxTerrainTileset(5), "11,12,3,0,0,10",
         "global id 3, which no tileset holds"},
        {"past the sheet behind another", props + tmxTerrainTileset(101), "111,112,201,0,0,110",
         "global id 201, past the terrain sheet's last tile (200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path map = mapWith("map.tmx", tmxMap(c.tilesets + tmxLayer(c.csv)));
        const LevelFile level = levelOfMap(map.string());
        // A level's text ends in a newline and none of the refusals here does, so the last
        // character tells which is wanted. The text must not be empty.
        if (c.want.back() == '\n') {
            ASSERT_EQ(level.error, "");
            EXPECT_EQ(formatLevel(level.grid), c.want);
        } else {
            // The grid is checked along with the reason, so a refused map cannot hand on a level
            // read halfway.
            EXPECT_NE(level.error.find(c.want), std::string::npos) << level.error;
            EXPECT_TRUE(level.grid.empty());
        }
    }
}

// Tiled reads these as the level, so the import does too.
TEST_F(TiledImport, MapsTiledReadsAsTheLevelImport) {
    const std::string want = "10 11 12\n0 0 9\n";
    // The map's own element or object is one level of nesting, so one less than the limit inside
    // it is the deepest that still passes. The 300 openings in the comment, the CDATA and the
    // values would go past that limit if they were counted, and the escaped quote must not end the
    // JSON text early. A tile element without a gid is an empty cell.
    const std::string cases[] = {
        tmxMap(tmxTerrainTileset() +
               "<layer name=\"terrain\" width=\"3\" height=\"2\"><data "
               "encoding=\"csv\" compression=\"zlib\">11,12,13,0,0,10</data></layer>"),
        tmjMap(tmjLayer("\"compression\":\"zstd\",")),
        tmjMap("{\"type\":\"tilelayer\",\"name\":\"terrain\",\"width\":\"3\",\"height\":2,"
               "\"data\":[\"11\",12.0,13,0,0,10]}"),
        tmxMap(tmxTerrainTileset() +
               "<layer name=\"terrain\" width=\"3\" height=\"2\"><data><tile "
               "gid=\"11\"/><tile gid=\"12\"/><tile gid=\"13\"/><tile/><tile/><tile "
               "gid=\"10\"/></data></layer>"),
        xmlGroups(ImportLimits::deepestGroup),
        jsonGroups(ImportLimits::deepestGroup),
        // Nesting up to the limit, and markup within comments, CDATA and values, count as read.
        tmxMap(tmxTerrainTileset() + tmxLayer() +
               repeated("<a>", ImportLimits::deepestNesting - 1) +
               repeated("</a>", ImportLimits::deepestNesting - 1)),
        tmxMap(tmxTerrainTileset() + "<!-- " + repeated("<a>", 300) + " -->" +
               "<properties><property name=\"p\" value=\"" + repeated("&lt;a&gt;", 300) +
               "\"/><property name=\"q\"><![CDATA[" + repeated("<a>", 300) +
               "]]></property></properties>" + tmxLayer() +
               "<objectgroup name=\"x\" class=\"a>b\"/>"),
        tmjMap(tmjLayer(), ",\"p\":" + repeated("[", ImportLimits::deepestNesting - 1) +
                               repeated("]", ImportLimits::deepestNesting - 1) + ",\"q\":\"" +
                               repeated("[{", 300) + "\\\"\""),
    };
    for (const std::string& text : cases) {
        // Cut short, because the nested maps would flood the message of a failed check.
        SCOPED_TRACE(text.substr(0, 300));
        // JSON maps open with a brace and XML ones do not, which is enough to give each its proper
        // file name.
        const fs::path map = mapWith(text[0] == '{' ? "map.json" : "map.tmx", text);
        const LevelFile level = levelOfMap(map.string());
        // Fatal for the whole test: the cases after a refused one are not tried.
        ASSERT_EQ(level.error, "");
        EXPECT_EQ(formatLevel(level.grid), want);
    }
}

// A layer must hold the map's cells exactly, in every form: more would be dropped, fewer invented.
TEST_F(TiledImport, ALayerOfMoreOrFewerCellsThanTheMapIsRefused) {
    // Declares the right 3 x 2 size, so the amount of data is the only thing wrong with the layers
    // built on it.
    const std::string layer = "<layer name=\"terrain\" width=\"3\" height=\"2\">";
    // One cell too many and one too few as CSV, then too many as tile elements, as base64 and as a
    // JSON list, since each form is counted in its own way.
    const std::string cases[] = {
        tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0,10,10")),
        tmxMap(tmxTerrainTileset() + tmxLayer("11,12,13,0,0")),
        tmxMap(tmxTerrainTileset() + layer + "<data>" + repeated("<tile/>", 7) + "</data></layer>"),
        tmxMap(tmxTerrainTileset() + layer +
               "<data encoding=\"base64\">AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==</data></layer>"),
        tmjMap(tmjLayer("", "[11,12,13,0,0,10,10]")),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const fs::path map = mapWith(text[0] == '{' ? "map.json" : "map.tmx", text);
        const LevelFile level = levelOfMap(map.string());
        // The wanted text starts after the number of cells found, so the same words fit a layer of
        // five and one of seven.
        EXPECT_NE(level.error.find(" tiles, not the map's 6"), std::string::npos) << level.error;
    }
}

// The largest level the import takes is read; one more tile is refused before any is unpacked.
TEST_F(TiledImport, TheSizeLimitIsTheLargestMapTaken) {
    // The map is a single row as wide as the limit, so its tile count is exactly the limit.
    const std::string side = std::to_string(ImportLimits::mostTiles);
    std::string zeros;
    for (long long i = 0; i < ImportLimits::mostTiles; ++i) {
        // The comma goes before each cell but the first, since one at the end would leave the list
        // with something other than the right number of ids.
        zeros += i == 0 ? "0" : ",0";
    }
    const std::string atLimit =
        tmxMap(tmxTerrainTileset() + "<layer name=\"terrain\" width=\"" + side +
                   "\" height=\"1\"><data encoding=\"csv\">" + zeros + "</data></layer>",
               "width=\"" + side + "\" height=\"1\"");
    const LevelFile level = levelOfMap(mapWith("map.tmx", atLimit).string());
    ASSERT_EQ(level.error, "");
    // Fatal, as the next line reads the first row.
    ASSERT_EQ(level.grid.size(), 1u);
    EXPECT_EQ(level.grid[0].size(), static_cast<size_t>(ImportLimits::mostTiles));

    // A second row doubles the count past the limit, and the map holds no layer at all, so the
    // refusal can only come from the width and height. The limit plus a single tile is among the
    // hostile maps above.
    const LevelFile over = levelOfMap(
        mapWith("map.tmx", tmxMap(tmxTerrainTileset(), "width=\"" + side + "\" height=\"2\""))
            .string());
    EXPECT_NE(over.error.find("more than the " + std::to_string(ImportLimits::mostTiles) +
                              " tiles a level may hold"),
              std::string::npos)
        << over.error;
}

// A file past the bound for its kind is refused from its size alone, before any of it is read:
// the map's file here is sparse, so only a read would cost its size.
TEST_F(TiledImport, AFileLargerThanItsKindTakesIsRefusedFromItsSize) {
    const fs::path map = dir.path() / "huge.tmx", tileset = dir.path() / "huge.tsx";
    writeText(map, "<");
    // Growing the file adds zeros that take up no room on file systems with sparse files. The size
    // ends one byte past the bound, the smallest that must be refused.
    fs::resize_file(map, static_cast<std::uintmax_t>(ImportLimits::mostFileBytes) + 1);
    writeText(tileset, "<");
    // Tilesets have a bound of their own, so this file is measured against that and not against
    // the map's.
    fs::resize_file(tileset, static_cast<std::uintmax_t>(ImportLimits::mostTilesetBytes) + 1);
    // The map itself is small and sound, so the import reads it and meets the limit only when it
    // turns to the tileset it names.
    const fs::path small =
        mapWith("small.tmx",
                tmxMap("<tileset firstgid=\"1\" source=\"huge.tsx\"/>" + tmxLayer("1,1,1,1,1,1")));
    struct Case {
        fs::path map;
        std::string because;
    };
    // In both cases the line opens with the map's path, even where the tileset is the file that is
    // too large.
    const Case cases[] = {
        {map, "cannot be read: its " + std::to_string(ImportLimits::mostFileBytes + 1) +
                  " bytes are more than the " + std::to_string(ImportLimits::mostFileBytes) +
                  " a map of the largest level takes"},
        {small, "cannot be read: its " + std::to_string(ImportLimits::mostTilesetBytes + 1) +
                    " bytes are more than the " + std::to_string(ImportLimits::mostTilesetBytes) +
                    " a tileset may take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map.string());
        writeText(target, before);
        // The four entries are the level, the two huge files and the small map, all present in
        // both rounds.
        expectRefused(
            levelmapWithoutDisplay("--from-tiled " + quoted(c.map) + " " + quoted(target)),
            c.map.string(), c.because, 4);
    }
}

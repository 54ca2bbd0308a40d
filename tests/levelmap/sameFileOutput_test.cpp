// No command writes over what it reads: an output that is its input by any name (the same path, a
// link, a path through "..", a hard link) is refused in one line with status 2, and so is one
// that holds a file of another kind (a map given as the level, a level as the picture). Every
// file of the folder keeps its bytes. A command's own earlier output of the same kind is
// replaced as before, and an output swapped for a link to the map while a command runs never
// turns the map into a level.
#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {
const fs::path shipped = "../terrainFile/terrain.txt";
const fs::path tileset = "../terrainFile/terrain.tsx";
const fs::path sheet = "../art/terrain/dirt.png";

class SameFileOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        fs::copy_file(shipped, level);
        // A level under a map's name too, so that --to-tiled can be given it as its own output.
        fs::copy_file(shipped, levelNamedAsMap);
        ASSERT_EQ(levelmapWithoutDisplay("--to-tiled " + quoted(level) + " " + quoted(map)).status,
                  0);
        fs::create_symlink(map.filename(), dir.path() / "map-link.tmx");
        fs::create_hard_link(map, dir.path() / "map-hard.txt");
        fs::create_symlink(levelNamedAsMap.filename(), dir.path() / "level-link.tmx");
        fs::create_hard_link(levelNamedAsMap, dir.path() / "level-hard.tmx");
        fs::create_symlink(level.filename(), dir.path() / "level-link.png");
        fs::create_directory(dir.path() / "sub");
        fs::copy_file(map, otherMap);
        fs::create_symlink(fs::absolute(tileset), dir.path() / "tileset-link.tmx");
    }

    // Every entry of the folder with its bytes (a link by what it names), to see that nothing
    // was written, replaced or left beside.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
            files[entry.path().string()] = entry.is_symlink()
                                               ? "-> " + fs::read_symlink(entry.path()).string()
                                           : entry.is_directory() ? "folder"
                                                                  : contentsOf(entry.path());
        }
        return files;
    }

    TempDirectory dir{"sameFileOutput"};
    fs::path level = dir.path() / "level.txt", levelNamedAsMap = dir.path() / "level.tmx";
    fs::path map = dir.path() / "map.tmx", otherMap = dir.path() / "other.tmx";
};
} // namespace

TEST_F(SameFileOutput, AnOutputThatIsAnInputOrAnotherKindIsRefusedAndEveryFileKept) {
    const std::string d = dir.path().string() + "/";
    const std::string same = "is the same file as ", kind = ", and levelmap puts ";
    struct Case {
        std::string name, args, because;
    };
    const Case cases[] = {
        {"from-tiled, the same path", "--from-tiled " + d + "map.tmx " + d + "map.tmx", same},
        {"from-tiled, a link", "--from-tiled " + d + "map.tmx " + d + "map-link.tmx", same},
        {"from-tiled, through ..", "--from-tiled " + d + "map.tmx " + d + "sub/../map.tmx", same},
        {"from-tiled, a hard link", "--from-tiled " + d + "map.tmx " + d + "map-hard.txt", same},
        {"from-tiled, another map", "--from-tiled " + d + "map.tmx " + d + "other.tmx",
         "holds a Tiled map" + kind + "a level"},
        {"stage, the same path", "--stage " + d + "map.tmx " + d + "map.tmx", same},
        {"stage, a hard link", "--stage " + d + "map.tmx " + d + "map-hard.txt", same},
        {"stage, a picture", "--stage " + d + "map.tmx " + quoted(fs::absolute(sheet)),
         "holds a PNG picture" + kind + "a level"},
        {"stage-from-here, a link", "--stage-from-here " + d + "map.tmx " + d + "map-link.tmx",
         same},
        {"to-tiled, the same path", "--to-tiled " + d + "level.tmx " + d + "level.tmx", same},
        {"to-tiled, a link", "--to-tiled " + d + "level.tmx " + d + "level-link.tmx", same},
        {"to-tiled, through ..", "--to-tiled " + d + "level.tmx " + d + "sub/../level.tmx", same},
        {"to-tiled, a hard link", "--to-tiled " + d + "level.tmx " + d + "level-hard.tmx", same},
        {"to-tiled, a level", "--to-tiled " + d + "level.txt " + d + "level.tmx",
         "holds a level" + kind + "a Tiled map"},
        {"to-tiled, the tileset",
         "--to-tiled " + d + "level.txt " + d + "tileset-link.tmx " + d + "tileset-link.tmx", same},
        {"report, the same path", d + "level.txt " + d + "level.txt", same},
        {"report, the terrain sheet", d + "level.txt " + quoted(sheet), same},
        {"report, a link", d + "level.txt " + d + "level-link.png", same},
        {"report, a map", d + "level.txt " + d + "map.tmx", "holds a Tiled map" + kind},
        {"report, another level", d + "level.txt " + d + "level.tmx",
         "holds a level" + kind + "a PNG picture"},
        {"legend, the sheet", "--legend " + quoted(sheet), same},
        {"legend, a level", "--legend " + d + "level.txt", "holds a level" + kind},
        {"rules, the tileset as the rule map",
         "--tiled-rules " + d + "rules " + d + "rules/autotile-rules.tmx", same},
    };
    // The rule map's folder, where the tileset stands under the rule map's name.
    fs::create_directory(dir.path() / "rules");
    fs::create_symlink(fs::absolute(tileset), dir.path() / "rules" / "autotile-rules.tmx");
    const std::string sheetBytes = contentsOf(sheet);
    const std::map<std::string, std::string> before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = levelmap(c.args);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_NE(run.lines[0].find(c.because), std::string::npos) << run.lines[0];
        EXPECT_NE(run.lines[0].find("nothing was written"), std::string::npos) << run.lines[0];
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(contentsOf(sheet), sheetBytes);
    }
}

// Its own earlier output, or an empty file, is still replaced: the refusal is no obstacle to
// the loop of export, edit and import.
TEST_F(SameFileOutput, ItsOwnEarlierOutputOfTheSameKindIsReplaced) {
    const fs::path staged = dir.path() / "staged.txt", empty = dir.path() / "empty.txt";
    writeText(staged, "1 2\n3 4\n");
    writeText(empty, "");
    for (const fs::path& output : {staged, empty}) {
        SCOPED_TRACE(output.string());
        const CommandRun run =
            levelmapWithoutDisplay("--stage " + quoted(map) + " " + quoted(output));
        EXPECT_EQ(run.status, 0) << joined(run.lines);
        EXPECT_EQ(contentsOf(output).size(), contentsOf(shipped).size());
    }
    const CommandRun exported =
        levelmapWithoutDisplay("--to-tiled " + quoted(level) + " " + quoted(otherMap));
    EXPECT_EQ(exported.status, 0) << joined(exported.lines);
    const fs::path picture = dir.path() / "map.png";
    fs::copy_file(sheet, picture);
    const CommandRun report = levelmap(quoted(level) + " " + quoted(picture));
    EXPECT_EQ(report.status, 0) << joined(report.lines);
    EXPECT_NE(contentsOf(picture), contentsOf(sheet));
}

// A second process (a sync tool, a script) swaps the output between a level and a link to the map
// while --stage runs: whatever it finds when it looks, the map is never what gets written.
TEST_F(SameFileOutput, AnOutputSwappedForALinkToTheMapWhileStagingNeverReplacesTheMap) {
    constexpr int stagings = 300;
    const fs::path output = dir.path() / "staged.txt", spare = dir.path() / "spare.txt";
    const fs::path swapIn = dir.path() / "swap-in";
    const std::string mapBytes = contentsOf(map);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (bool toLink = true; !done; toLink = !toLink) {
            std::error_code ignored;
            fs::remove(swapIn, ignored);
            if (toLink) {
                fs::create_symlink(map.filename(), swapIn, ignored);
            } else {
                fs::copy_file(level, spare, fs::copy_options::overwrite_existing, ignored);
                fs::create_hard_link(spare, swapIn, ignored);
            }
            fs::rename(swapIn, output, ignored);
        }
    });
    int written = 0, refused = 0;
    for (int run = 0; run < stagings && contentsOf(map) == mapBytes; ++run) {
        const CommandRun staged =
            levelmapWithoutDisplay("--stage " + quoted(map) + " " + quoted(output));
        (staged.status == 0 ? written : refused) += 1;
        EXPECT_TRUE(staged.status == 0 || staged.status == 2) << joined(staged.lines);
    }
    done = true;
    swapper.join();
    EXPECT_TRUE(contentsOf(map) == mapBytes)
        << "replaced after " << written << " writes and " << refused << " refusals";
    EXPECT_FALSE(fs::is_symlink(map));
}

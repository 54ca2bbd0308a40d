// Every file the tool reads is a plain file within its size: a FIFO nobody writes to, a device
// without end, a folder or a file past its limit is refused by what it is, in one line with
// status 2, by each command that reads it, and nothing is written.
#include "level/levelFile.h"
#include "tiled/importLimits.h"

#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// A command that waits on a FIFO never ends by itself: it is stopped after this, far past what a
// refusal takes even sanitised on a busy machine, and the test says what it waited on.
const std::string giveUpAfter = "600";
constexpr int gaveUp = 124; // timeout's status for a command it stopped

const std::string tilesetPath = fs::absolute("../terrainFile/terrain.tsx").string();

class BoundedFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        fs::create_directory(dir.path() / "folder");
        ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
        writeText(dir.path() / "huge", "0");
        fs::resize_file(dir.path() / "huge",
                        static_cast<std::uintmax_t>(ImportLimits::mostFileBytes) + 1);
    }

    // The command, stopped should it wait on its input, refuses in one line naming the input
    // and why, leaving its output unmade.
    void expectRefused(const std::string& args, const std::string& input,
                       const std::string& because, const fs::path& output) {
        const CommandRun run = runCommand("timeout " + giveUpAfter + " env -u DISPLAY " +
                                          shellQuoted(LEVELMAP_PATH) + " " + args);
        ASSERT_NE(run.status, gaveUp) << "levelmap " << args << " still waited on " << input
                                      << " after " << giveUpAfter << " s";
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << printed(run).substr(0, 600);
        EXPECT_NE(run.lines[0].find(input + ": "), std::string::npos) << run.lines[0];
        EXPECT_NE(run.lines[0].find(because), std::string::npos) << run.lines[0];
        EXPECT_FALSE(fs::exists(output));
    }

    TempDirectory dir{"boundedFile"};
};

struct Unreadable {
    const char* name;
    std::string path;
    std::string because;
};
} // namespace

TEST_F(BoundedFile, ALevelThatIsNoPlainFileWithinItsSizeIsRefusedByEachCommand) {
    const fs::path out = dir.path() / "out";
    const Unreadable levels[] = {
        {"a FIFO", (dir.path() / "fifo").string(), "is a named pipe (FIFO), not a file"},
        {"an endless device", "/dev/zero", "is a device, not a file"},
        {"a folder", (dir.path() / "folder").string(), "is a directory, not a file"},
        {"a file past the limit", (dir.path() / "huge").string(),
         "its " + std::to_string(ImportLimits::mostFileBytes + 1) + " bytes are more than the " +
             std::to_string(ImportLimits::mostLevelBytes)},
    };
    for (const Unreadable& level : levels) {
        SCOPED_TRACE(level.name);
        const std::string path = shellQuoted(level.path);
        for (const std::string& args :
             {path + " " + shellQuoted(out.string() + ".png"), "--autotile " + path,
              "--to-tiled " + path + " " + shellQuoted(out.string() + ".tmx") + " " +
                  shellQuoted(tilesetPath)}) {
            SCOPED_TRACE(args);
            expectRefused(args, level.path, level.because, out.string() + ".png");
            EXPECT_FALSE(fs::exists(out.string() + ".tmx"));
        }
    }
}

TEST_F(BoundedFile, AMapTilesetOrRulesFileThatIsNoPlainFileIsRefused) {
    const fs::path level = dir.path() / "level.txt";
    const Unreadable maps[] = {
        {"a FIFO", (dir.path() / "fifo").string(), "is a named pipe (FIFO), not a file"},
        {"an endless device", "/dev/zero", "is a device, not a file"},
        {"a file past the limit", (dir.path() / "huge").string(), "bytes are more than the"},
    };
    for (const Unreadable& map : maps) {
        SCOPED_TRACE(map.name);
        for (const char* mode : {"--from-tiled", "--stage"}) {
            expectRefused(std::string(mode) + " " + shellQuoted(map.path) + " " + quoted(level),
                          map.path, map.because, level);
        }
        // The level's tileset, as the export and the import read it.
        writeText(level, "1 2\n");
        expectRefused("--to-tiled " + quoted(level) + " " + quoted(dir.path() / "map.tmx") + " " +
                          shellQuoted(map.path),
                      map.path, map.because, dir.path() / "map.tmx");
        fs::remove(level);
    }
    // rules.txt, where Tiled looks for it beside the rule map.
    const fs::path rules = dir.path() / "rules";
    fs::create_directory(rules);
    ASSERT_EQ(mkfifo((rules / "rules.txt").c_str(), 0600), 0);
    expectRefused("--tiled-rules " + quoted(rules), (rules / "rules.txt").string(),
                  "something else (a device or a pipe)", rules / "autotile-rules.tmx");
    fs::remove(rules / "rules.txt");
    writeText(rules / "rules.txt", "autotile-rules.tmx\n");
    fs::resize_file(rules / "rules.txt", 2 * 1024 * 1024);
    expectRefused("--tiled-rules " + quoted(rules), (rules / "rules.txt").string(),
                  "bytes are more than the", rules / "autotile-rules.tmx");
}

// The level reader and the import take the same largest level, so every level the tool reads is
// one its export can write and its import take back.
TEST_F(BoundedFile, ALevelLargerThanTheImportTakesIsRefusedBeforeItsRowsAreBuilt) {
    const long long most = ImportLimits::mostTiles;
    const auto times = [](const std::string& piece, long long count) {
        std::string all;
        for (long long i = 0; i < count; ++i) {
            all += piece;
        }
        return all;
    };
    const std::string tooLarge =
        " tiles, more than the " + std::to_string(most) + " tiles a level may hold";
    const struct {
        const char* name;
        std::string text;
        std::string because; // empty when read
    } cases[] = {
        {"the most tiles in one row", times("0 ", most) + "\n", ""},
        {"the most tiles in rows of a thousand", times(times("0 ", 1000) + "\n", most / 1000), ""},
        {"a row of a tile too many", times("0 ", most + 1) + "\n",
         "a level of " + std::to_string(most + 1) + " x 1" + tooLarge},
        {"a code a row, a row too many", times("0\n", most + 1),
         "a level of 1 x " + std::to_string(most + 1) + tooLarge},
        // Each empty row would cost the reader its own memory.
        {"empty rows past the limit after the first", "0\n" + std::string(most * 15, '\n'),
         "a level of 1 x " + std::to_string(most * 15 + 1) + tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / "level.txt";
        writeText(file, c.text);
        const LevelFile level = readLevelFile(file.string());
        if (c.because.empty()) {
            EXPECT_EQ(level.error, "");
        } else {
            EXPECT_NE(level.error.find(c.because), std::string::npos) << level.error;
            EXPECT_TRUE(level.grid.empty());
        }
    }
}

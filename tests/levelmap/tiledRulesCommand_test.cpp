// levelmap --tiled-rules decides every refusal before it writes: a read-only rules.txt or the
// designer's own leaves both files as they were, and a FOLDER that is a file or a loop of links
// is named for what it is. Its own rules.txt is rewritten only while it is as the tool wrote it:
// a line the designer adds stays. The usage, asked for, is an answer on standard output.
#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string tileset = fs::absolute("../terrainFile/terrain.tsx").string();

class TiledRulesWrite : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    CommandRun rules(const fs::path& folder) {
        return levelmapWithoutDisplay("--tiled-rules " + quoted(folder) + " " +
                                      quoted(fs::path(tileset)));
    }

    TempDirectory dir{"tiledRules"};
    fs::path ruleMap = dir.path() / "autotile-rules.tmx", list = dir.path() / "rules.txt";
};
} // namespace

TEST_F(TiledRulesWrite, ARefusedRulesFileLeavesBothFilesAsTheyWere) {
    ASSERT_EQ(rules(dir.path()).status, 0);
    EXPECT_EQ(contentsOf(list).rfind("# Written by levelmap --tiled-rules", 0), 0u);
    const std::string written = contentsOf(list);
    const std::string olderRuleMap = contentsOf(ruleMap) + "<!-- an older rule map -->\n";
    writeText(ruleMap, olderRuleMap);
    struct Case {
        const char* name;
        std::string rulesText;
        bool readOnly;
        std::string because;
    };
    const Case cases[] = {
        {"read-only", written, true, list.string() + ": is read-only; it was left as it was"},
        {"the designer's own", "mine.tmx\n", false,
         list.string() + ": your own rules file, not one levelmap wrote, so neither it nor "
                         "autotile-rules.tmx was touched; to keep both, add the line "
                         "autotile-rules.tmx to it and run this again, or move it aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(list.c_str(), 0644);
        writeText(list, c.rulesText);
        ::chmod(list.c_str(), c.readOnly ? 0444 : 0644);
        const CommandRun run = rules(dir.path());
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0].rfind("levelmap: " + c.because, 0), 0u) << run.lines[0];
        EXPECT_EQ(contentsOf(ruleMap), olderRuleMap);
        EXPECT_EQ(contentsOf(list), c.rulesText);
        EXPECT_EQ(entriesIn(dir.path()), 2u) << "something was left beside them";
    }
    // The designer's own list that names the rule map keeps its bytes; the rule map is new.
    ::chmod(list.c_str(), 0644);
    writeText(list, "mine.tmx\nautotile-rules.tmx\n");
    EXPECT_EQ(rules(dir.path()).status, 0);
    EXPECT_EQ(contentsOf(list), "mine.tmx\nautotile-rules.tmx\n");
    EXPECT_EQ(contentsOf(ruleMap).rfind("<?xml", 0), 0u);
}

// edit-level runs this on every session: the designer's line in the tool's own file must
// survive it, and the file as the tool wrote it is brought up to date.
TEST_F(TiledRulesWrite, ItsOwnRulesFileIsRewrittenOnlyWhileItIsAsItWroteIt) {
    ASSERT_EQ(rules(dir.path()).status, 0);
    const std::string fresh = contentsOf(list);
    const std::string olderRuleMap = contentsOf(ruleMap) + "<!-- an older rule map -->\n";
    const std::string added = fresh + "my-extra-rules.tmx\n";
    const std::string headerAltered =
        "# Written by levelmap --tiled-rules (checksum 00000000)" + fresh.substr(fresh.find("):"));
    struct Case {
        const char* name;
        std::string before, after;
        bool noticed; // one line says the file was left and where the new rules are
    };
    const Case cases[] = {
        {"as written", fresh, fresh, false},
        {"a line added below the header", added, added, true},
        {"the same line added again later", added, added, true},
        {"the header's checksum changed", headerAltered, headerAltered, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(list, c.before);
        writeText(ruleMap, olderRuleMap);
        const CommandRun run = rules(dir.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(contentsOf(list), c.after);
        EXPECT_NE(contentsOf(ruleMap), olderRuleMap) << "the rule map is new";
        ASSERT_EQ(run.lines.size(), c.noticed ? 1u : 0u) << joined(run.lines);
        if (c.noticed) {
            EXPECT_EQ(run.lines[0],
                      "levelmap: " + list.string() +
                          ": changed since levelmap wrote it, so it was left as it is; the new "
                          "rules are in autotile-rules.tmx, which it lists (for levelmap's own "
                          "rules.txt, move it aside and run this again)");
        }
        EXPECT_EQ(entriesIn(dir.path()), 2u);
    }
}

// A rules.txt that is no file to read is named for what it is, not taken for the designer's, and
// one far past any list of rule maps (a sparse file of gigabytes) is refused from its size, at
// once, without being read.
TEST_F(TiledRulesWrite, ARulesFileThatCannotBeReadIsNamedForWhatItIs) {
    constexpr std::uintmax_t sparseBytes = 6ull << 30;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string because;
        bool asRoot; // root reads a file whatever its permissions
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(list); },
         ": a folder where Tiled looks for the rules file, so nothing was written", true},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0); },
         ": something else (a device or a pipe) where Tiled looks for the rules file, so nothing "
         "was written",
         true},
        {"gigabytes",
         [&] {
             writeText(list, "");
             fs::resize_file(list, sparseBytes);
         },
         ": its " + std::to_string(sparseBytes) +
             " bytes are more than the 1000000 a rules file may "
             "take, so nothing was written",
         true},
        {"unreadable",
         [&] {
             writeText(list, "# Written by levelmap --tiled-rules\n");
             ::chmod(list.c_str(), 0);
         },
         ": cannot be read (Permission denied), so nothing was written", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRoot && ::geteuid() == 0) {
            continue;
        }
        fs::remove_all(list);
        c.make();
        const CommandRun run = rules(dir.path());
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0].rfind("levelmap: " + list.string() + c.because, 0), 0u)
            << run.lines[0];
        EXPECT_FALSE(fs::exists(ruleMap));
    }
}

TEST_F(TiledRulesWrite, AFolderThatIsNoneIsNamedForWhatItIs) {
    writeText(dir.path() / "file", "x");
    fs::create_symlink("loop", dir.path() / "loop");
    struct Case {
        fs::path folder;
        std::string printed;
    };
    const Case cases[] = {
        {dir.path() / "file", (dir.path() / "file").string() + ": not a folder but a file"},
        {dir.path() / "loop", (dir.path() / "loop").string() +
                                  ": not a folder: its symbolic links lead round in a loop"},
        {dir.path() / "missing", (dir.path() / "missing").string() + ": no such folder"},
        {"", "no folder named: the folder's name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        const CommandRun run = rules(c.folder);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0], "levelmap: " + c.printed);
    }
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST(LevelmapUsage, AskedForItIsPrintedOnStandardOutputWithStatusZero) {
    // Standard error is left out here: what is read is standard output alone.
    const auto outputOf = [](const std::string& args) {
        return runCommand("(env -u DISPLAY " + shellQuoted(LEVELMAP_PATH) + " " + args +
                          " 2>/dev/null)");
    };
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const CommandRun asked = outputOf(flag);
        EXPECT_EQ(asked.status, 0);
        ASSERT_GT(asked.lines.size(), 1u) << "one line a mode: " << joined(asked.lines);
        for (size_t line = 0; line < asked.lines.size(); ++line) {
            EXPECT_EQ(
                asked.lines[line].rfind(line == 0 ? "usage: levelmap " : "       levelmap ", 0), 0u)
                << asked.lines[line];
        }
    }
    const CommandRun wrong = outputOf("--help extra");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.lines.empty())
        << "the usage of a mistake goes to standard error: " << joined(wrong.lines);
}

// Where the report's picture goes: a picture path that cannot be written is refused before
// anything is written, by the report alone and by the import that writes a level before its
// report; levels of one file name in different folders keep pictures of their own; and the
// picture line stays one line whatever the path holds.
#include "support/commandRun.h"
#include "support/levelmapRun.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Two rows of three blocks, far from the player's start: every report on it fails and draws.
const std::string failingLevel = "1 1 1\n10 10 10\n";
const std::string otherLevel = "2 2 2\n11 11 11\n";

// The path a run's picture line names, or an empty path when it has none.
fs::path pictureNamedBy(const CommandRun& run) {
    for (const std::string& line : run.lines) {
        if (!picturePathIn(line).empty()) {
            return picturePathIn(line);
        }
    }
    return fs::path();
}

// The folder a hostile picture path lies in, and what each case leaves there to compare.
class ReportPicture : public ::testing::Test {
protected:
    // Makes path what the case names: a read-only file, or a folder.
    void makeHostile(const std::string& what, const fs::path& path) {
        if (what == "read-only file") {
            writeText(path, "the designer's own picture");
            ::chmod(path.c_str(), 0444);
        } else {
            fs::create_directory(path);
        }
    }
    void expectUntouched(const std::string& what, const fs::path& path) {
        if (what == "read-only file") {
            EXPECT_EQ(contentsOf(path), "the designer's own picture");
        } else {
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_EQ(entriesIn(path), 0u);
        }
    }

    TempDirectory dir{"reportPicture"};
    fs::path level = dir.path() / "level.txt";
};
} // namespace

TEST_F(ReportPicture, APictureThatCannotBeWrittenIsRefusedBeforeTheReportRuns) {
    writeText(level, failingLevel);
    writeText(dir.path() / "plain-file", "not a folder");
    struct Case {
        const char* name;
        fs::path picture;
        const char* because;
    };
    const Case cases[] = {
        {"read-only file", dir.path() / "read-only.png", "is read-only"},
        {"folder", dir.path() / "folder.png", "is not a regular file"},
        {"new file on /proc", "/proc/levelmap-report-test.png", "the system's own files"},
        {"file on /proc", "/proc/self/comm", "the system's own files"},
        {"inside a plain file", dir.path() / "plain-file" / "map.png", "Not a directory"},
        {"empty path", "", "an empty path names no picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picture.parent_path() == dir.path()) {
            makeHostile(c.name, c.picture);
        }
        const size_t entries = entriesIn(dir.path());
        const CommandRun run = levelmap(quoted(level) + " " + quoted(c.picture));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_EQ(run.lines[0].rfind("levelmap: " + c.picture.string(), 0), 0u) << run.lines[0];
        EXPECT_NE(run.lines[0].find(c.because), std::string::npos) << run.lines[0];
        EXPECT_EQ(entriesIn(dir.path()), entries) << "something was written beside the level";
        EXPECT_EQ(contentsOf(level), failingLevel);
        if (c.picture.parent_path() == dir.path()) {
            expectUntouched(c.name, c.picture);
        }
    }
    EXPECT_FALSE(fs::exists("/proc/levelmap-report-test.png"));
}

// The import writes the level and then reports on it, drawing the failing report's picture at
// the default path: a picture there that cannot be written stops it before the level is touched;
// a sound one is the picture the import then names.
TEST_F(ReportPicture, TheImportDecidesItsPictureBeforeItWritesTheLevel) {
    const fs::path map = dir.path() / "map.tmx";
    writeText(level, failingLevel);
    ASSERT_EQ(levelmap("--to-tiled " + quoted(level) + " " + quoted(map)).status, 0);
    // The report's own run names the default picture; the import's would be the same.
    const CommandRun report = levelmap(quoted(level));
    ASSERT_EQ(report.status, 1) << joined(report.lines);
    const fs::path picture = pictureNamedBy(report);
    ASSERT_TRUE(fs::exists(picture)) << joined(report.lines);
    for (const std::string what : {"read-only file", "folder"}) {
        SCOPED_TRACE(what);
        fs::remove(picture);
        makeHostile(what, picture);
        writeText(level, otherLevel);
        const CommandRun run = levelmap("--from-tiled " + quoted(map) + " " + quoted(level));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
        EXPECT_NE(run.lines[0].find(picture.string()), std::string::npos) << run.lines[0];
        EXPECT_NE(run.lines[0].find(level.string() + " was left as it was"), std::string::npos)
            << run.lines[0];
        EXPECT_EQ(contentsOf(level), otherLevel);
        expectUntouched(what, picture);
        ::chmod(picture.c_str(), 0755);
        fs::remove(picture);
    }
    const CommandRun run = levelmap("--from-tiled " + quoted(map) + " " + quoted(level));
    EXPECT_EQ(run.status, 1) << joined(run.lines);
    EXPECT_EQ(contentsOf(level), failingLevel);
    EXPECT_EQ(pictureNamedBy(run), picture);
    EXPECT_TRUE(fs::is_regular_file(picture));
    fs::remove(picture);
}

TEST_F(ReportPicture, LevelsOfOneNameInTwoFoldersGetPicturesOfTheirOwn) {
    const fs::path first = dir.path() / "a" / "level.txt", second = dir.path() / "b" / "level.txt";
    fs::create_directories(first.parent_path());
    fs::create_directories(second.parent_path());
    writeText(first, failingLevel);
    writeText(second, otherLevel);
    const CommandRun firstRun = levelmap(quoted(first)), secondRun = levelmap(quoted(second));
    EXPECT_EQ(firstRun.status, 1);
    EXPECT_EQ(secondRun.status, 1);
    const fs::path firstPicture = pictureNamedBy(firstRun),
                   secondPicture = pictureNamedBy(secondRun);
    ASSERT_FALSE(firstPicture.empty()) << joined(firstRun.lines);
    EXPECT_NE(firstPicture, secondPicture);
    EXPECT_EQ(firstPicture.parent_path(), secondPicture.parent_path());
    EXPECT_EQ(firstPicture.filename().string().rfind("level-", 0), 0u) << firstPicture;
    EXPECT_NE(contentsOf(firstPicture), contentsOf(secondPicture)) << "each shows its own level";
    // The same level, named another way, keeps its one picture.
    const CommandRun again = levelmap(quoted(dir.path() / "b" / ".." / "a" / "level.txt"));
    EXPECT_EQ(pictureNamedBy(again), firstPicture);
    fs::remove(firstPicture);
    fs::remove(secondPicture);
}

TEST_F(ReportPicture, APicturePathWithControlCharactersStaysOnOneLine) {
    writeText(level, failingLevel);
    const fs::path picture = dir.path() / "two\nlines\t.png";
    const CommandRun run = levelmap(quoted(level) + " " + quoted(picture));
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 5u) << joined(run.lines);
    EXPECT_EQ(run.lines[4], "picture: " + (dir.path() / "two\\nlines\\t.png").string() +
                                " (the search at 1/240 s frames)");
    EXPECT_TRUE(fs::is_regular_file(picture));
}

// The tool's one atomic replace: a write that cannot be finished leaves the old file exactly as
// it was, with nothing stray beside it, and the file written is the one looked up.
#include "files/outputFile.h"

#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(OutputFile, ReplacesTheContentsAndKeepsThePermissions) {
    TempDirectory folder("levelWriter");
    const fs::path level = folder.path() / "terrain.txt";
    std::ofstream(level) << "1 2\n";
    ::chmod(level.c_str(), 0640);
    EXPECT_EQ(replaceFile(level.string(), "3 4\n5 6\n"), "");
    EXPECT_EQ(contentsOf(level), "3 4\n5 6\n");
    struct stat written {};
    ASSERT_EQ(::stat(level.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";
}

TEST(OutputFile, AWriteThatCannotBeFinishedLeavesEverythingAsItWas) {
    TempDirectory folder("levelWriter");
    const fs::path aFolder = folder.path() / "terrain.txt";
    fs::create_directory(aFolder);
    const std::string why = replaceFile(aFolder.string(), "1\n");
    EXPECT_NE(why.find("left as it was"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(aFolder));

    const fs::path inMissingFolder = folder.path() / "missing" / "terrain.txt";
    EXPECT_NE(replaceFile(inMissingFolder.string(), "1\n"), "");
    EXPECT_FALSE(fs::exists(inMissingFolder));
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";
}

// A full disk, met after the temporary file was made: the system's file size limit stands in for
// one, so the write fails part way and the temporary file must go.
TEST(OutputFile, AWriteThatFailsPartWayLeavesNoTemporaryFile) {
    TempDirectory folder("levelWriter");
    const fs::path level = folder.path() / "terrain.txt";
    std::ofstream(level) << "1 2\n";
    constexpr rlim_t smallFile = 64; // bytes
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit lowered{smallFile, limit.rlim_max};
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const std::string why = replaceFile(level.string(), std::string(4 * smallFile, '1') + "\n");
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, signalBefore);
    EXPECT_NE(why.find("cannot write the new contents"), std::string::npos) << why;
    EXPECT_EQ(contentsOf(level), "1 2\n");
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";
}

TEST(OutputFile, ALinkIsWrittenThroughAndAReadOnlyFileOrALoopIsRefused) {
    TempDirectory folder("levelWriter");
    const fs::path real = folder.path() / "real.txt";
    fs::create_symlink("middle.txt", folder.path() / "level.txt");
    fs::create_symlink(real, folder.path() / "middle.txt");
    EXPECT_EQ(replaceFile((folder.path() / "level.txt").string(), "1\n"), "")
        << "a link to a file not yet there names the file to make";
    EXPECT_EQ(replaceFile((folder.path() / "level.txt").string(), "2\n"), "");
    EXPECT_EQ(contentsOf(real), "2\n");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "level.txt"));

    ::chmod(real.c_str(), 0444);
    EXPECT_NE(replaceFile((folder.path() / "level.txt").string(), "3\n").find("is read-only"),
              std::string::npos);
    EXPECT_EQ(contentsOf(real), "2\n");

    const fs::path loop = folder.path() / "loop.txt";
    fs::create_symlink("loop.txt", loop);
    EXPECT_NE(replaceFile(loop.string(), "1\n").find("cannot be followed"), std::string::npos);
    EXPECT_EQ(entriesIn(folder.path()), 4u) << "a temporary file was left behind";
}

// What is checked is what is written: a file put in the checked one's place after the look (a
// link to another file, say), or one that appears where there was none, is left where it stands
// and the file it names keeps its bytes. A link the designer made is followed once, when looked
// up: the file it named then is the one written.
TEST(OutputFile, AFileSwappedInAfterTheLookIsPutBackAndNothingIsWrittenThroughIt) {
    TempDirectory folder("outputFile");
    const fs::path level = folder.path() / "level.txt", map = folder.path() / "map.tmx";
    const fs::path swapped = folder.path() / "swapped";
    std::ofstream(map) << "the map";
    struct Case {
        const char* name;
        bool levelThere;
    };
    for (const Case& c : {Case{"replacing a level", true}, Case{"making a new level", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove(level);
        if (c.levelThere) {
            std::ofstream(level) << "1\n";
        }
        const OutputFile output(level.string());
        ASSERT_EQ(output.problem(), "");
        fs::create_symlink(map.filename(), swapped);
        fs::rename(swapped, level);
        const std::string why = output.replace("2\n");
        EXPECT_NE(why.find("another file took its place"), std::string::npos) << why;
        EXPECT_EQ(contentsOf(map), "the map");
        EXPECT_TRUE(fs::is_symlink(level)) << "what stood there was not put back";
        EXPECT_EQ(entriesIn(folder.path()), 2u) << "a temporary file was left behind";
    }

    const fs::path real = folder.path() / "real.txt", link = folder.path() / "link.txt";
    std::ofstream(real) << "1\n";
    fs::create_symlink(real.filename(), link);
    const OutputFile throughLink(link.string());
    fs::remove(link);
    fs::create_symlink(map.filename(), link);
    EXPECT_EQ(throughLink.replace("2\n"), "");
    EXPECT_EQ(contentsOf(real), "2\n");
    EXPECT_EQ(contentsOf(map), "the map");
}

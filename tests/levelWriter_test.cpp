// Writing a level: the shipped layout read back is the shipped file, and a write that cannot be
// finished leaves the old file exactly as it was, with nothing stray beside it.
#include "level/levelWriter.h"
#include "world.h"

#include "support/testFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(LevelWriter, TheShippedLevelReadAndWrittenAgainIsByteForByteTheSame) {
    const std::string shipped = contentsOf("../terrainFile/terrain.txt");
    // Without this, an empty text could make the round trip prove nothing.
    ASSERT_FALSE(shipped.empty());
    std::istringstream in(shipped);
    EXPECT_EQ(formatLevel(parseTileCodes(in)), shipped);
}

TEST(LevelWriter, ReplacesTheContentsAndKeepsThePermissions) {
    TempDirectory folder("levelWriter");
    const fs::path level = folder.path() / "terrain.txt";
    // The temporary stream closes at the end of this statement, so the old contents are on disk
    // before the mode is set and the file replaced.
    std::ofstream(level) << "1 2\n";
    ::chmod(level.c_str(), 0640);
    // An empty string means success; otherwise the returned text says why the write failed.
    EXPECT_EQ(replaceFile(level.string(), "3 4\n5 6\n"), "");
    EXPECT_EQ(contentsOf(level), "3 4\n5 6\n");
    struct stat written {};
    ASSERT_EQ(::stat(level.c_str(), &written), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the mode set
    // above.
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";
}

TEST(LevelWriter, AWriteThatCannotBeFinishedLeavesEverythingAsItWas) {
    TempDirectory folder("levelWriter");
    const fs::path aFolder = folder.path() / "terrain.txt";
    // A folder standing at the target path cannot be replaced by a file, which forces the failure.
    fs::create_directory(aFolder);
    const std::string why = replaceFile(aFolder.string(), "1\n");
    EXPECT_NE(why.find("left as it was"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(aFolder));

    const fs::path inMissingFolder = folder.path() / "missing" / "terrain.txt";
    EXPECT_NE(replaceFile(inMissingFolder.string(), "1\n"), "");
    EXPECT_FALSE(fs::exists(inMissingFolder));
    // The one entry is the folder made above, so neither failed write added anything, not even the
    // missing parent folder.
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "a temporary file was left behind";
}

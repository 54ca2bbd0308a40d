// Writing a level: the shipped layout read back is the shipped file.
#include "level/levelWriter.h"
#include "world.h"

#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(LevelWriter, TheShippedLevelReadAndWrittenAgainIsByteForByteTheSame) {
    const std::string shipped = contentsOf("../terrainFile/terrain.txt");
    ASSERT_FALSE(shipped.empty());
    std::istringstream in(shipped);
    EXPECT_EQ(formatLevel(parseTileCodes(in)), shipped);
}

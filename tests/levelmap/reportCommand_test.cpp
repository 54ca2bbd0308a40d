// What the game's own classes print while a report loads them is not lost: a sheet the game
// cannot load is told in a line of the report's own, and the report is otherwise what it is with
// every file in place.
#include "support/commandRun.h"
#include "support/runtimeTreeCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path level = fs::path(SOURCE_DIR) / "tests/fixtures/levels/tiny.txt";

struct Report {
    int status;
    std::vector<std::string> reportLines; // the tree's own path written as TREE
    std::vector<std::string> gameLines;
};

Report reportIn(const RuntimeTreeCopy& tree) {
    const CommandRun run = runCommand("cd " + quoted(tree.bin()) + " && " +
                                      shellQuoted(LEVELMAP_PATH) + " " + quoted(level));
    const std::string root = tree.bin().parent_path().string();
    Report report{run.status, {}, {}};
    for (std::string line : run.lines) {
        if (line.rfind("game: ", 0) == 0) {
            report.gameLines.push_back(line);
            continue;
        }
        for (size_t at = line.find(root); at != std::string::npos; at = line.find(root)) {
            line.replace(at, root.size(), "TREE");
        }
        report.reportLines.push_back(line);
    }
    return report;
}
} // namespace

TEST(ReportCommand, ASheetTheGameCannotLoadIsToldInTheReportWhichIsOtherwiseUnchanged) {
    const RuntimeTreeCopy intact, broken;
    std::ofstream(broken.file("../art/player/playerAnim.png"), std::ios::trunc) << "not a picture";

    const Report whole = reportIn(intact);
    ASSERT_FALSE(whole.reportLines.empty());
    EXPECT_EQ(whole.gameLines, std::vector<std::string>()) << "the game says nothing as it loads";

    const Report told = reportIn(broken);
    EXPECT_EQ(told.status, whole.status);
    EXPECT_EQ(told.reportLines, whole.reportLines);
    ASSERT_EQ(told.gameLines.size(), 1u);
    EXPECT_EQ(told.gameLines[0].rfind(
                  "game: Failed to load texture \"../art/player/playerAnim.png\": ", 0),
              0u)
        << told.gameLines[0];
}

// The README is what a newcomer reads first: its first screen names the game as the menu does,
// how to play it and with which keys, how to edit the level, and links every guide in docs/;
// every link in it and in the guides leads to a file that is there.
#include "support/desktopEntry.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// What a terminal shows at once, about.
const size_t kFirstScreenLines = 40;
const fs::path kSource = SOURCE_DIR;

std::string firstLinesOf(const fs::path& file, size_t count) {
    std::istringstream in(contentsOf(file));
    std::string text;
    std::string line;
    for (size_t read = 0; read < count && std::getline(in, line); ++read) {
        text += line + "\n";
    }
    return text;
}
} // namespace

TEST(Readme, TheFirstScreenNamesTheGameHowToPlayItsKeysAndHowToEditAndLinksEveryGuide) {
    const std::string screen = firstLinesOf(kSource / "README.md", kFirstScreenLines);
    const std::string name = DesktopEntry(kSource / "desktop/platformer.desktop.in").value("Name");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(screen.rfind("# " + name + "\n", 0), 0u) << "the title is the menu's name";
    for (const char* named : {"scripts/run", "scripts/edit-level", "| D / A |",
                              "| Left Shift (held) |", "| Space |", "| Escape |"}) {
        EXPECT_NE(screen.find(named), std::string::npos) << named;
    }
    size_t guides = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "docs")) {
        if (entry.path().extension() == ".md") {
            ++guides;
            const std::string link = "](docs/" + entry.path().filename().string() + ")";
            EXPECT_NE(screen.find(link), std::string::npos) << link;
        }
    }
    EXPECT_GT(guides, 0u);
}

// Text moved between files keeps its pictures and links: each relative one resolves from the
// file it stands in.
TEST(Readme, EveryRelativeLinkInTheReadmeAndTheGuidesLeadsToAFile) {
    std::vector<fs::path> pages = {kSource / "README.md"};
    for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "docs")) {
        if (entry.path().extension() == ".md") {
            pages.push_back(entry.path());
        }
    }
    for (const fs::path& page : pages) {
        const std::string text = contentsOf(page);
        for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
            const size_t start = at + 2;
            const size_t end = text.find_first_of(")#", start);
            ASSERT_NE(end, std::string::npos) << page.filename() << " leaves a link open";
            const std::string target = text.substr(start, end - start);
            if (target.find("://") == std::string::npos) {
                EXPECT_TRUE(fs::exists(page.parent_path() / target))
                    << page.filename() << " links " << target;
            }
        }
    }
}

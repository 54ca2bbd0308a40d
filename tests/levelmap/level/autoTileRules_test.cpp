// The auto-tiler's rules as neighbourhood patterns: over neighbourhoods painted with any codes,
// exactly one pattern matches a block that changes, it gives the look the auto-tiler gives, and
// the look keeps the block's family; a block no pattern matches keeps its code, as it does under
// the auto-tiler.
#include "level/autoTile.h"
#include "level/autoTileRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {
bool holds(const CellCondition& cell, unsigned int code) {
    const bool listed = std::find(cell.codes.begin(), cell.codes.end(), code) != cell.codes.end();
    return cell.anyBut != listed;
}

bool matches(const AutoTileRule& rule, const TileGrid& grid) {
    return std::all_of(rule.cells.begin(), rule.cells.end(), [&](const CellCondition& cell) {
        return holds(cell,
                     grid[static_cast<size_t>(1 + cell.row)][static_cast<size_t>(1 + cell.column)]);
    });
}

size_t familyOf(unsigned int code) {
    const std::vector<std::vector<unsigned int>> families = autoTileFamilies();
    for (size_t family = 0; family < families.size(); ++family) {
        if (std::find(families[family].begin(), families[family].end(), code) !=
            families[family].end()) {
            return family + 1;
        }
    }
    return 0;
}

std::string drawn(const TileGrid& grid) {
    std::string text;
    for (const std::vector<unsigned int>& row : grid) {
        for (unsigned int code : row) {
            text += " " + std::to_string(code);
        }
        text += " /";
    }
    return text;
}
} // namespace

TEST(AutoTileRules, EachChangedBlockMatchesOnePatternThatGivesTheAutoTilersLook) {
    const std::vector<AutoTileRule> rules = autoTileRules();
    ASSERT_FALSE(rules.empty());
    for (const AutoTileRule& rule : rules) {
        ASSERT_FALSE(rule.cells.empty());
        EXPECT_EQ(rule.cells.front().row, 0);
        EXPECT_EQ(rule.cells.front().column, 0);
        for (unsigned int block : rule.cells.front().codes) {
            EXPECT_EQ(familyOf(rule.look), familyOf(block)) << "the look " << rule.look;
        }
    }
    // Mostly the families' codes, whose neighbourhoods matter, with empty space, codes outside
    // the families and variants among them.
    std::mt19937 random(18);
    std::vector<unsigned int> palette = {0, 0, 0, 26, 54, 99};
    for (const std::vector<unsigned int>& family : autoTileFamilies()) {
        palette.insert(palette.end(), family.begin(), family.end());
    }
    std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int sample = 0; sample < 20000; ++sample) {
        TileGrid grid(3, std::vector<unsigned int>(3));
        for (std::vector<unsigned int>& row : grid) {
            for (unsigned int& code : row) {
                // Half the neighbours plain dirt, so that inner corners come up often.
                code = coin(random) ? 10u : palette[pick(random)];
            }
        }
        grid[1][1] = palette[pick(random)];
        const unsigned int look = autoTileLook(grid, 1, 1);
        std::vector<unsigned int> given;
        for (const AutoTileRule& rule : rules) {
            if (matches(rule, grid)) {
                given.push_back(rule.look);
            }
        }
        const std::vector<unsigned int> want =
            look == grid[1][1] ? std::vector<unsigned int>{} : std::vector<unsigned int>{look};
        if (given != want && !(given.size() == 1 && given[0] == look)) {
            ADD_FAILURE() << drawn(grid) << " looks " << look << ", the patterns give "
                          << given.size() << " looks";
            break;
        }
    }
}

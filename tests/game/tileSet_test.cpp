/*
 * Checks the texture rectangles a tileSet works out from a sheet's columns and rows and a tile
 * index, for one tile and for a block of several.
 */
#include "animationManager.h"

#include "glContext.h"
#include "support/expectations.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {
struct TileCase {
    glm::ivec2 dims;
    int index;
    glm::vec4 expected;
};

class TileSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }
};

} // namespace

TEST_F(TileSetTest, SingleTilesMapOneRowUpFromTheirIndexRow) {
    // Tile 50 of 10 columns is column 0, index row 5, so u runs from 0 to 0.1 and v from 5/12 down
    // to 4/12.
    const TileCase cases[] = {
        // Player sheet: tile 50 shows row 4 from the top.
        {{10, 12}, 50, {0.0f, 5.0f / 12.0f, 0.1f, 5.0f / 12.0f - 1.0f / 12.0f}},
        // Terrain sheet: tile 11 is the top row's second cell.
        {{10, 10}, 11, {0.1f, 0.1f, 0.2f, 0.0f}},
        // Enemy sheet: tile 0 reaches the bottom row through wrap-around.
        {{8, 3}, 0, {0.0f, 0.0f, 0.125f, -1.0f / 3.0f}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "dims " << c.dims.x << "x" << c.dims.y << " tile " << c.index);
        tileSet sheet(Texture(), c.dims);
        expectRect(sheet.getUVs(c.index), c.expected);
    }
}

TEST_F(TileSetTest, ExtendedBlockCoversSeveralTilesAndReportsItsWidth) {
    tileSet clouds(Texture(), {20, 20});
    std::stringstream captured;
    std::streambuf* original = std::cout.rdbuf(captured.rdbuf());
    glm::vec4 uvs = clouds.getUVsExtended(42, 6, 2);
    // Restored before the checks, as std::cout must not outlive the local buffer it writes to.
    std::cout.rdbuf(original);

    // Tile 42 of 20 columns is column 2, row 2: six tiles widen u from 0.1 to 0.4, two lower v
    // from 0.1 to 0.
    expectRect(uvs, {0.1f, 0.1f, 0.4f, 0.0f});
    EXPECT_EQ(captured.str(), "secondTileX: 6\n");
}

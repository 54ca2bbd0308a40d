#include "logic/resourceManager.h"
#include "world.h"

#include "glContext.h"
#include "support/expectations.h"
#include "support/testFiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
TileGrid parse(const std::string& text) {
    std::istringstream in(text);
    return parseTileCodes(in);
}

// The grid cell a block should come from, with its code.
struct Cell {
    int column;
    int row;
    int code;
};

// Builds worlds from terrain text written to a file of their own, as the game reads its level.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }

    World worldFrom(const std::string& text, glm::vec2 blockSize = {32.0f, 32.0f}) {
        return World(levelFileWith(text).c_str(), blockSize);
    }
};
} // namespace

TEST(TileCodeParser, ReadsEachLineUntilTheFirstValueThatIsNotAnUnsignedCode) {
    const struct {
        const char* text;
        TileGrid expected;
    } cases[] = {
        {"0 1 0", {{0, 1, 0}}},
        {"2 x 3", {{2}}},
        {"12ab 5", {{12}}},
        // Formatted extraction would wrap these to 4294967295 instead of stopping.
        {"-1 4", {{}}},
        {"3 -1 4", {{3}}},
        {"-0 2", {{}}},
        // The largest 32-bit code still fits; one more does not.
        {"4294967295 1", {{4294967295u, 1}}},
        {"4294967296 1", {{}}},
        {"7 99999999999999999999 1", {{7}}},
        {"+5 6", {{5, 6}}},
        {" \t 5  6 \r\n7\n", {{5, 6}, {7}}},
        {"1 2\n\n3", {{1, 2}, {}, {3}}},
        {"", {}},
        {"\n", {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(parse(c.text), c.expected);
    }
}

TEST_F(WorldTest, OneCodeGivesOneBlockInWorldCoordinates) {
    World world = worldFrom("0 1 0\n");
    ASSERT_EQ(world.objects.size(), 1u);
    const Object& block = *world.objects[0];
    EXPECT_FLOAT_EQ(block.position.x, 31.68f);
    EXPECT_FLOAT_EQ(block.position.y, 0.0f);
    EXPECT_EQ(block.size, glm::vec2(32.0f, 32.0f));
    EXPECT_EQ(block.blockType, 1);
    // Code 1 shows the top row's second cell.
    expectRect(block.spriteUVs, {0.1f, 0.1f, 0.2f, 0.0f});
    EXPECT_FLOAT_EQ(block.objectBody.min.x, 31.68f);
    EXPECT_FLOAT_EQ(block.objectBody.min.y, 0.0f);
    EXPECT_FLOAT_EQ(block.objectBody.max.x, 63.68f);
    EXPECT_FLOAT_EQ(block.objectBody.max.y, 32.0f);
    // Bottom-left, top-right, top-left, bottom-right, each with its corner of the rectangle.
    const float expected[16] = {
        31.68f, 32.0f, 0.1f, 0.1f, //
        63.68f, 0.0f,  0.2f, 0.0f, //
        31.68f, 0.0f,  0.1f, 0.0f, //
        63.68f, 32.0f, 0.2f, 0.1f, //
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(block.vertices[i], expected[i]) << "vertex float " << i;
    }
}

TEST_F(WorldTest, CodeTenShowsTheSecondRowsFirstCell) {
    World world = worldFrom("10");
    ASSERT_EQ(world.objects.size(), 1u);
    expectRect(world.objects[0]->spriteUVs, {0.0f, 0.2f, 0.1f, 0.1f});
}

TEST_F(WorldTest, BlocksComeRowByRowWithinTheFirstRowsWidth) {
    const struct {
        const char* name;
        const char* text;
        std::vector<Cell> expected;
    } cases[] = {
        {"stray letter", "2 x 3", {{0, 0, 2}}},
        {"longer second row",
         "1 1 1 1 1\n1 1 1 1 1 1 1",
         {{0, 0, 1},
          {1, 0, 1},
          {2, 0, 1},
          {3, 0, 1},
          {4, 0, 1}, //
          {0, 1, 1},
          {1, 1, 1},
          {2, 1, 1},
          {3, 1, 1},
          {4, 1, 1}}},
        {"shorter and empty rows",
         "4 5 6\n7\n\n0 8 9", //
         {{0, 0, 4}, {1, 0, 5}, {2, 0, 6}, {0, 1, 7}, {1, 3, 8}, {2, 3, 9}}},
        {"minus sign", "1 -1 1", {{0, 0, 1}}},
        {"past 32 bits", "3 4294967296 3", {{0, 0, 3}}},
        {"empty file", "", {}},
        {"only empty space", "0 0\n0 0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world = worldFrom(c.text);
        ASSERT_EQ(world.objects.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const Cell& cell = c.expected[i];
            const Object& block = *world.objects[i];
            SCOPED_TRACE(::testing::Message() << "block " << i);
            EXPECT_EQ(block.blockType, cell.code);
            EXPECT_FLOAT_EQ(block.position.x, 32.0f * cell.column * 0.99f);
            EXPECT_FLOAT_EQ(block.position.y, 32.0f * cell.row);
        }
    }
}

TEST_F(WorldTest, BlocksKnowWhichFacesTheyShareWithNeighboursInTheGrid) {
    constexpr unsigned int T = BlockFace::Top, B = BlockFace::Bottom, L = BlockFace::Left,
                           R = BlockFace::Right;
    const struct {
        const char* name;
        const char* text;
        std::vector<unsigned int> buried; // per block, in creation order
    } cases[] = {
        {"a block on its own", "0 0 0\n0 1 0\n0 0 0", {0}},
        {"a row", "1 1 1", {R, L | R, L}},
        {"a column", "1\n1\n1", {B, T | B, T}},
        {"diagonal neighbours share no face", "1 0\n0 1", {0, 0}},
        {"a filled square", "1 1\n1 1", {R | B, L | B, T | R, T | L}},
        // The first row sets the width: a code past it is no block, so shares nothing. A row
        // shorter than the block above it leaves that block's bottom open.
        {"past the first row's width, and a short row",
         "1 1\n1 1 1\n1",
         {R | B, L | B, T | R | B, T | L, T}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world = worldFrom(c.text);
        ASSERT_EQ(world.objects.size(), c.buried.size());
        for (size_t i = 0; i < c.buried.size(); ++i) {
            EXPECT_EQ(world.objects[i]->buriedFaces, c.buried[i]) << "block " << i;
        }
    }
}

TEST_F(WorldTest, MissingFileGivesNoBlocks) {
    World world("no/such/terrain.txt", {32.0f, 32.0f});
    EXPECT_TRUE(world.tileData.empty());
    EXPECT_TRUE(world.objects.empty());
}

// Blocks of 100 pixels make the 0.99 spacing a whole pixel: block n of a row starts at 99 n, so
// neighbours share one column of pixels, and the one drawn later owns it. Each sheet cell is 2 x 2
// texels of different colours, so a cell drawn upside down or mirrored shows too.
TEST_F(WorldTest, DrawnBlocksCoverTheirOwnSquaresInCreationOrder) {
    constexpr int width = 300, height = 200, sheetTexels = 20;
    constexpr float cell = 100.0f;
    auto texelColour = [](int tx, int ty) {
        return std::vector<unsigned char>{static_cast<unsigned char>(10 + 12 * tx),
                                          static_cast<unsigned char>(10 + 12 * ty), 200, 255};
    };

    Shader shader = useGameShader(width, height);

    World world = worldFrom("1 2 0\n0 3 15\n", {cell, cell});
    ASSERT_EQ(world.objects.size(), 4u);
    // The blocks hold copies of the world's sheet, so filling it here changes what they all show.
    std::vector<unsigned char> sheet;
    for (int ty = 0; ty < sheetTexels; ++ty) {
        for (int tx = 0; tx < sheetTexels; ++tx) {
            std::vector<unsigned char> texel = texelColour(tx, ty);
            sheet.insert(sheet.end(), texel.begin(), texel.end());
        }
    }
    world.Sprite.generate(sheetTexels, sheetTexels, sheet.data());

    OffscreenTarget target(width, height);
    target.clear(0.0f, 0.0f, 0.0f);
    SpriteRenderer renderer(shader);
    world.drawWorld(renderer);
    std::vector<unsigned char> picture = target.readPixels();

    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            std::vector<unsigned char> expected{0, 0, 0, 255};
            const glm::vec2 centre(px + 0.5f, py + 0.5f);
            for (const Object* block : world.objects) {
                const glm::vec2 local = centre - block->position;
                if (local.x < 0 || local.y < 0 || local.x >= block->size.x ||
                    local.y >= block->size.y) {
                    continue;
                }
                // Code k shows cell (k mod 10, k / 10), counted from the sheet's top left.
                const int tx = 2 * (block->blockType % 10) + int(local.x / (cell / 2));
                const int ty = 2 * (block->blockType / 10) + int(local.y / (cell / 2));
                expected = texelColour(tx, ty);
            }
            const unsigned char* p = &picture[(py * width + px) * 4];
            ASSERT_EQ(std::vector<unsigned char>(p, p + 4), expected)
                << "pixel " << px << ", " << py;
        }
    }
}

// The game's level, checked as a level: every test reads the file the game ships.
namespace {
const char* const levelPath = SOURCE_DIR "/terrainFile/terrain.txt";
constexpr float cellSize = 32.0f; // px
constexpr float columnStep = cellSize * 0.99f;
// The player's box when the game starts: x 950 .. 1042, bottom at 1692, top 142 px above it.
constexpr float startLeft = 950.0f, startRight = 1042.0f, startBottom = 1692.0f;
constexpr float startTop = startBottom - 142.0f;
// A jump rises at most 800² / (2 · 1600) = 200 px, so seven rows (224 px) cannot be jumped.
constexpr int unjumpableRows = 7;
// How far below its start the player may fall before it lands.
constexpr int landingRows = 4;

TileGrid levelGrid() {
    std::ifstream in(levelPath);
    return parseTileCodes(in);
}

// Rows of solid blocks stacked from the bottom row upward in one column.
int stackFromBottom(const TileGrid& grid, size_t column) {
    int rows = 0;
    for (auto row = grid.rbegin(); row != grid.rend() && (*row)[column] != 0; ++row) {
        ++rows;
    }
    return rows;
}
} // namespace

TEST(LevelFile, IsARectangleOfCodesOnTheTerrainSheet) {
    TileGrid grid = levelGrid();
    ASSERT_FALSE(grid.empty()) << levelPath << " is missing or empty";
    const size_t columns = grid.front().size();
    ASSERT_GT(columns, 2u);
    for (size_t y = 0; y < grid.size(); ++y) {
        EXPECT_EQ(grid[y].size(), columns) << "row " << y << " is ragged or holds a bad value";
        for (size_t x = 0; x < grid[y].size(); ++x) {
            // The sheet has 10 x 10 cells: code k is cell (k mod 10, k / 10).
            EXPECT_LT(grid[y][x], 100u) << "row " << y << ", column " << x;
        }
    }
}

TEST(LevelFile, IsClosedUnderneathAndAtBothEnds) {
    TileGrid grid = levelGrid();
    ASSERT_FALSE(grid.empty()) << levelPath << " is missing or empty";
    const size_t columns = grid.front().size();
    ASSERT_GT(columns, 2u);
    for (const auto& row : grid) {
        ASSERT_EQ(row.size(), columns);
    }
    const std::vector<unsigned int>& bottom = grid.back();
    EXPECT_TRUE(std::none_of(bottom.begin(), bottom.end(), [](unsigned int c) { return c == 0; }))
        << "the bottom row has a gap to fall through";

    const struct {
        const char* side;
        size_t edge;
        int inward;
    } ends[] = {{"left", 0, 1}, {"right", columns - 1, -1}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.side);
        // A wall may be several columns thick; the ground beside it is the first lower column.
        const int wall = stackFromBottom(grid, end.edge);
        size_t inside = end.edge;
        while (inside + end.inward < columns && stackFromBottom(grid, inside) == wall) {
            inside += end.inward;
        }
        EXPECT_GE(wall - stackFromBottom(grid, inside), unjumpableRows)
            << "the wall does not rise far enough above the ground beside it (column " << inside
            << ")";
    }
}

TEST(LevelFile, PlayerStartsInTheOpenJustAboveGround) {
    TileGrid grid = levelGrid();
    ASSERT_FALSE(grid.empty()) << levelPath << " is missing or empty";
    bool groundBelow = false;
    for (size_t y = 0; y < grid.size(); ++y) {
        for (size_t x = 0; x < grid[y].size(); ++x) {
            const float left = columnStep * x, top = cellSize * y;
            if (grid[y][x] == 0 || left >= startRight || left + cellSize <= startLeft) {
                continue;
            }
            EXPECT_FALSE(top < startBottom && top + cellSize > startTop)
                << "block at row " << y << ", column " << x << " overlaps the start";
            groundBelow =
                groundBelow || (top >= startBottom && top <= startBottom + landingRows * cellSize);
        }
    }
    EXPECT_TRUE(groundBelow) << "no block within " << landingRows << " rows under the start";
}

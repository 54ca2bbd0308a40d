// The sprite sheets and the desktop icon: that they are what artgen draws, that the sheets' grids
// fit the game's tile addressing, that every tile the game shows has something in it, that the
// player's frames line up with its collision box, and that each icon is the size its theme
// folder says.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool loaded() const { return width > 0; }
    std::uint8_t alpha(int x, int y) const { return rgba[(std::size_t(y) * width + x) * 4 + 3]; }
};

Pixels load(const fs::path& file) {
    Pixels p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data)
        return Pixels{};
    p.rgba.assign(data, data + std::size_t(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

struct Sheet {
    const char* path;
    int cols, rows;
};

const Sheet kPlayer = {"art/player/playerAnim.png", 10, 12};
const Sheet kEnemy = {"art/hostiles/enemyAnim1.png", 8, 3};
const Sheet kTerrain = {"art/terrain/dirt.png", 10, 10};
const Sheet kClouds = {"art/background/CloudsBDayZefrondix.png", 20, 20};
const Sheet kSheets[] = {kPlayer, kEnemy, kTerrain, kClouds};

fs::path committed(const Sheet& s) {
    return fs::path(SOURCE_DIR) / s.path;
}

// The icon at each of the hicolor theme's sizes it is drawn at, by its path from the root.
struct Icon {
    int size;
    std::string path;
};
std::vector<Icon> icons() {
    std::vector<Icon> all;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        all.push_back(
            {size, "desktop/icons/hicolor/" + side + "x" + side + "/apps/platformer.png"});
    }
    return all;
}

// Every picture artgen draws, by its path from the root.
std::vector<std::string> drawnPictures() {
    std::vector<std::string> paths;
    for (const Sheet& s : kSheets)
        paths.push_back(s.path);
    for (const Icon& icon : icons())
        paths.push_back(icon.path);
    return paths;
}

// One cell of a sheet, or a block of cells, by column and row from the top-left.
struct Cell {
    const Pixels& sheet;
    int w, h, x0, y0;

    Cell(const Pixels& p, const Sheet& s, int col, int row, int cols = 1, int rows = 1)
        : sheet(p), w(p.width / s.cols * cols), h(p.height / s.rows * rows),
          x0(col * (p.width / s.cols)), y0(row * (p.height / s.rows)) {}
    std::uint8_t alpha(int x, int y) const { return sheet.alpha(x0 + x, y0 + y); }
    // The game shows nothing of the sheet beyond the block.
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && alpha(x, y) != 0;
    }

    int opaqueCount() const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += alpha(x, y) != 0;
        return n;
    }
};

using CellList = std::vector<std::pair<int, int>>; // (column, row)

void addRun(CellList& cells, int row, int firstCol, int lastCol) {
    for (int c = firstCol; c <= lastCol; ++c)
        cells.push_back({c, row});
}

CellList playerGrounded() {
    CellList cells;
    addRun(cells, 3, 0, 7); // walking
    addRun(cells, 4, 0, 5); // idle
    addRun(cells, 7, 0, 9); // running, first ten frames
    addRun(cells, 8, 0, 3); // running, last four
    return cells;
}

CellList playerAirborne() {
    CellList cells = {{0, 9}};
    addRun(cells, 10, 0, 5);
    return cells;
}

// The cloud shapes by cells: shapes 0 to 3 lie in the top row, shape 4 is the big cloud the game
// draws 768 x 384, and shapes 1 to 3 are its top row.
struct CloudShape {
    const char* name;
    int col, row, cols, rows;
};
const CloudShape kCloudShapes[] = {{"shape 0", 0, 0, 2, 1},
                                   {"shape 1", 2, 0, 2, 1},
                                   {"shape 2", 4, 0, 1, 1},
                                   {"shape 3", 5, 0, 3, 1},
                                   {"shape 4", 2, 0, 6, 2}};

// The 4-connected patches of cloud (or of sky) in a block, each marked with whether it reaches
// the block's edge.
std::vector<bool> patches(const Cell& c, bool cloud) {
    std::vector<bool> seen(std::size_t(c.w) * c.h), reachesEdge;
    for (int sy = 0; sy < c.h; ++sy)
        for (int sx = 0; sx < c.w; ++sx) {
            if (c.opaque(sx, sy) != cloud || seen[std::size_t(sy) * c.w + sx])
                continue;
            bool edge = false;
            std::vector<std::pair<int, int>> todo = {{sx, sy}};
            seen[std::size_t(sy) * c.w + sx] = true;
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                edge = edge || x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1;
                for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= c.w || ny >= c.h)
                        continue;
                    std::size_t i = std::size_t(ny) * c.w + nx;
                    if (c.opaque(nx, ny) == cloud && !seen[i]) {
                        seen[i] = true;
                        todo.push_back({nx, ny});
                    }
                }
            }
            reachesEdge.push_back(edge);
        }
    return reachesEdge;
}

// The most rows in a row that one column stays the cloud's edge on the same side: the length of
// its straightest vertical side.
int longestStraightSide(const Cell& c) {
    int longest = 0;
    for (int x = 0; x < c.w; ++x)
        for (int side : {-1, 1}) {
            int run = 0;
            for (int y = 0; y < c.h; ++y) {
                run = c.opaque(x, y) && !c.opaque(x + side, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
    return longest;
}

// Every tile code that the level file places.
std::set<int> levelCodes() {
    std::ifstream in(fs::path(SOURCE_DIR) / "terrainFile/terrain.txt");
    std::set<int> codes;
    unsigned code = 0;
    while (in >> code)
        if (code != 0)
            codes.insert(int(code));
    return codes;
}

} // namespace

TEST(Artwork, CommittedPicturesAreWhatArtgenDraws) {
#ifndef ARTGEN_PATH
    GTEST_SKIP() << "artgen is not built";
#else
    std::string templ = (fs::temp_directory_path() / "artgen-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path out = templ;
    std::string cmd = std::string("\"") + ARTGEN_PATH + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const std::string& path : drawnPictures()) {
        SCOPED_TRACE(path);
        Pixels fresh = load(out / path), kept = load(fs::path(SOURCE_DIR) / path);
        ASSERT_TRUE(fresh.loaded());
        ASSERT_TRUE(kept.loaded());
        EXPECT_EQ(fresh.width, kept.width);
        EXPECT_EQ(fresh.height, kept.height);
        EXPECT_TRUE(fresh.rgba == kept.rgba) << "run artgen on the repository root";
    }
    fs::remove_all(out);
#endif
}

TEST(Artwork, GenerateIntoAMissingDirectoryCreatesIt) {
#ifndef ARTGEN_PATH
    GTEST_SKIP() << "artgen is not built";
#else
    std::string templ = (fs::temp_directory_path() / "artgen-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path out = fs::path(templ) / "not" / "there";
    std::string cmd = std::string("\"") + ARTGEN_PATH + "\" \"" + out.string() + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    for (const std::string& path : drawnPictures())
        EXPECT_TRUE(fs::exists(out / path)) << path;
    EXPECT_NE(std::system((std::string("\"") + ARTGEN_PATH + "\" > /dev/null 2>&1").c_str()), 0)
        << "artgen without an output directory must fail";
    fs::remove_all(templ);
#endif
}

TEST(Artwork, EachIconIsTheSizeOfItsThemeFolder) {
    for (const Icon& icon : icons()) {
        Pixels p = load(fs::path(SOURCE_DIR) / icon.path);
        ASSERT_TRUE(p.loaded()) << icon.path;
        EXPECT_EQ(p.width, icon.size) << icon.path;
        EXPECT_EQ(p.height, icon.size) << icon.path;
    }
}

TEST(Artwork, GridsDivideTheSheetsAndAlphaIsAllOrNothing) {
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.path);
        Pixels p = load(committed(s));
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.width % s.cols, 0);
        EXPECT_EQ(p.height % s.rows, 0);
        // The game discards texels below half alpha and never blends: soft edges would
        // show as a ragged outline that changes with the sheet's filtering.
        int soft = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                soft += p.alpha(x, y) != 0 && p.alpha(x, y) != 255;
        EXPECT_EQ(soft, 0);
    }
}

TEST(Artwork, EveryAddressedCellHasArtAndTheRestOfThePlayerSheetIsEmpty) {
    CellList player = playerGrounded();
    for (auto c : playerAirborne())
        player.push_back(c);
    CellList enemy;
    for (int row = 0; row < 3; ++row)
        addRun(enemy, row, 0, 7); // idle, walk, run and the airborne set cover all of it
    CellList clouds;
    addRun(clouds, 0, 0, 7); // shapes 0 to 3 and the top of shape 4
    addRun(clouds, 1, 2, 7); // the base of shape 4
    const std::pair<Sheet, CellList> table[] = {
        {kPlayer, player}, {kEnemy, enemy}, {kClouds, clouds}};
    for (const auto& [sheet, cells] : table) {
        SCOPED_TRACE(sheet.path);
        Pixels p = load(committed(sheet));
        ASSERT_TRUE(p.loaded());
        for (auto [col, row] : cells)
            EXPECT_GT(Cell(p, sheet, col, row).opaqueCount(), 0)
                << "cell column " << col << ", row " << row;
    }

    Pixels p = load(committed(kPlayer));
    ASSERT_TRUE(p.loaded());
    std::set<std::pair<int, int>> used(player.begin(), player.end());
    for (int row = 0; row < kPlayer.rows; ++row)
        for (int col = 0; col < kPlayer.cols; ++col)
            if (!used.count({col, row})) {
                EXPECT_EQ(Cell(p, kPlayer, col, row).opaqueCount(), 0)
                    << "unused cell column " << col << ", row " << row;
            }
}

// A block is drawn edge to edge with its neighbours, so any hole inside a tile shows the sky
// through the ground. Only the very corner pixels may be cut away to round a corner.
TEST(Artwork, EveryTerrainCodeInTheLevelIsASolidTile) {
    std::set<int> codes = levelCodes();
    ASSERT_FALSE(codes.empty());
    Pixels p = load(committed(kTerrain));
    ASSERT_TRUE(p.loaded());
    for (int code : codes) {
        SCOPED_TRACE("tile code " + std::to_string(code));
        ASSERT_LT(code, 100);
        Cell cell(p, kTerrain, code % 10, code / 10);
        int holes = 0;
        for (int y = 0; y < cell.h; ++y)
            for (int x = 0; x < cell.w; ++x) {
                bool corner = (x == 0 || x == cell.w - 1) && (y == 0 || y == cell.h - 1);
                holes += !corner && cell.alpha(x, y) == 0;
            }
        EXPECT_EQ(holes, 0);
        EXPECT_GT(cell.opaqueCount(), 0);
    }
}

// Each shape must read as one cloud wherever it is cut off the sheet: one piece with no sky
// showing through, clear of its cells' sides, where a cut would leave a straight edge, and
// with no straight vertical side anywhere, which the big cloud's stretch turns into a wall.
TEST(Artwork, CloudShapesAreWholeAndRounded) {
    Pixels p = load(committed(kClouds));
    ASSERT_TRUE(p.loaded());
    const int straightest = p.height / kClouds.rows / 4; // 48 px tall in the big cloud
    for (const CloudShape& shape : kCloudShapes) {
        SCOPED_TRACE(shape.name);
        Cell c(p, kClouds, shape.col, shape.row, shape.cols, shape.rows);
        const std::vector<bool> cloud = patches(c, true), sky = patches(c, false);
        EXPECT_EQ(cloud.size(), 1u) << "pieces of cloud";
        EXPECT_EQ(std::count(sky.begin(), sky.end(), false), 0) << "holes";
        int onSides = 0;
        for (int y = 0; y < c.h; ++y)
            onSides += c.opaque(0, y) + c.opaque(c.w - 1, y);
        EXPECT_EQ(onSides, 0);
        EXPECT_LT(longestStraightSide(c), straightest);
    }
}

// The big cloud's top row is shapes 1 to 3: wherever they come down to their flat bottoms its
// body must carry on below, or the big cloud shows a crack across its middle. Every shape sits
// on a flat base along its last row.
TEST(Artwork, CloudsHaveFlatBasesAndTheBigOneNoSeam) {
    Pixels p = load(committed(kClouds));
    ASSERT_TRUE(p.loaded());
    const int cellH = p.height / kClouds.rows, cellW = p.width / kClouds.cols;
    for (int x = 2 * cellW; x < 8 * cellW; ++x)
        if (p.alpha(x, cellH - 1) != 0) {
            EXPECT_NE(p.alpha(x, cellH), 0) << "x " << x;
        }
    for (const CloudShape& shape : kCloudShapes) {
        Cell c(p, kClouds, shape.col, shape.row, shape.cols, shape.rows);
        int base = 0;
        for (int x = 0; x < c.w; ++x)
            base += c.opaque(x, c.h - 1);
        EXPECT_GT(base, c.w / 2) << shape.name;
    }
}

// The sprite is 192 px square on screen and its collision box spans x 50-142 and y 50-192,
// the whole bottom. Standing frames must have their feet on the cell's last row, or the
// player floats above (or sinks into) the ground it stands on; and no frame may reach out
// of the box sideways, where it would overlap walls it cannot touch.
TEST(Artwork, PlayerFramesFitTheCollisionBox) {
    Pixels p = load(committed(kPlayer));
    ASSERT_TRUE(p.loaded());
    auto check = [&](const CellList& cells, bool grounded) {
        for (auto [col, row] : cells) {
            SCOPED_TRACE("cell column " + std::to_string(col) + ", row " + std::to_string(row));
            Cell cell(p, kPlayer, col, row);
            const float left = cell.w * 50.0f / 192, right = cell.w * 142.0f / 192;
            const float top = cell.h * 50.0f / 192;
            int lowest = -1, outside = 0, above = 0;
            for (int y = 0; y < cell.h; ++y)
                for (int x = 0; x < cell.w; ++x) {
                    if (cell.alpha(x, y) == 0)
                        continue;
                    lowest = y;
                    outside += x < left || x + 1 > right;
                    above += y < top;
                }
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(above, 0);
            if (grounded) {
                EXPECT_EQ(lowest, cell.h - 1);
            }
        }
    };
    check(playerGrounded(), true);
    check(playerAirborne(), false);
}

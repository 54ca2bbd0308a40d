#include "autoTile.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace {
// What a block is made of, as its neighbours see it. Empty space, the outside of the level and
// codes outside the families are all open air to every rule below.
enum Family : unsigned { air = 0, dirt = 1, stone = 2, wood = 4, slab = 8 };
using Families = unsigned; // a set of Family bits

struct CodeRange {
    unsigned first, last;
    Family family;
};
// Any code of a family counts as that family, whichever of its looks it was painted with.
constexpr CodeRange familyCodes[] = {
    {1, 25, dirt}, {30, 45, stone}, {50, 53, wood}, {55, 58, slab}};

// Which neighbours close a side. Grass grows under anything but dirt, so stone looks as if it
// stands on the turf; otherwise dirt and stone join without a seam. Platforms are boards laid on
// air: they close nobody's side.
constexpr Families grassCover = dirt;
constexpr Families solidGround = dirt | stone;

struct Offset {
    int row, column;
};

// The four sides, each with its bit in the sheet's layout: code = base + the bits of the open
// sides.
struct Side {
    Offset towards;
    unsigned openBit;
};
constexpr Side sides[] = {{{-1, 0}, 1}, {{0, -1}, 2}, {{0, 1}, 4}, {{1, 0}, 8}};

struct EdgedFamily {
    Family family;
    unsigned base;
    Families closes[4]; // by the sides above: top, left, right, bottom
    bool innerCorners;  // whether a block with no open side looks across its diagonals
};
constexpr EdgedFamily edgedFamilies[] = {
    //          top         left         right        bottom
    {dirt, 10, {grassCover, solidGround, solidGround, solidGround}, true},
    {stone, 30, {solidGround, solidGround, solidGround, solidGround}, false},
};

// Dirt with no open side shows an inner corner where both its sides at that corner are dirt and
// the diagonal neighbour is open: the upper ones by the grass's rule, since their tips carry a
// neighbour's grass into the foot of a wall, the lower ones by the edges' rule, since their ink
// joins a neighbour's underside to the wall below it.
struct InnerCorner {
    Offset diagonal;
    Families closes;
    unsigned openBit;
};
constexpr InnerCorner innerCorners[] = {
    {{-1, -1}, grassCover, 1}, // up-left
    {{-1, 1}, grassCover, 2},  // up-right
    {{1, -1}, solidGround, 4}, // down-left
    {{1, 1}, solidGround, 8},  // down-right
};
// The sheet draws each corner alone and the two upper ones together. Where more open at once, the
// upper corners win, since their grass shows where the player walks, and then the left one.
constexpr unsigned innerCornerCodes[16] = {
    // upper: none  up-left  up-right  both
    10, 3, 4, 5, // lower: none
    8,  3, 4, 5, // down-left
    9,  3, 4, 5, // down-right
    8,  3, 4, 5, // both
};

// A designer's variant of a look stays where the rules give that look: it was placed by eye.
constexpr AutoTileVariant variants[] = {
    {10, 1}, // plain dirt with a buried rock
    {10, 2}, // with a buried bone
    {11, 6}, // grass surface with flowers
    {11, 7}, // with the other drip pattern
};

// Platforms run sideways: each block's look says whether the same kind of platform carries on to
// its left and to its right.
struct PlatformLooks {
    Family family;
    unsigned alone, leftEnd, middle, rightEnd;
};
constexpr PlatformLooks platformLooks[] = {{wood, 50, 51, 52, 53}, {slab, 55, 56, 57, 58}};

Family familyOf(unsigned code) {
    for (const CodeRange& range : familyCodes) {
        if (code >= range.first && code <= range.last) {
            return range.family;
        }
    }
    return air;
}

// The grid as the game reads it: the first row sets the width, a short row's missing codes are
// empty, and there is nothing outside.
class GridView {
public:
    explicit GridView(const TileGrid& grid)
        : grid(grid), width(grid.empty() ? 0 : static_cast<long>(grid.front().size())) {}

    long columns() const { return width; }

    unsigned codeAt(long row, long column) const {
        if (row < 0 || row >= static_cast<long>(grid.size()) || column < 0 || column >= width) {
            return 0;
        }
        const std::vector<unsigned int>& codes = grid[static_cast<size_t>(row)];
        return static_cast<size_t>(column) < codes.size() ? codes[static_cast<size_t>(column)] : 0;
    }

    Family familyAt(long row, long column, Offset towards) const {
        return familyOf(codeAt(row + towards.row, column + towards.column));
    }

private:
    const TileGrid& grid;
    long width;
};

unsigned innerCornerCode(const GridView& view, long row, long column) {
    unsigned open = 0;
    for (const InnerCorner& corner : innerCorners) {
        const bool sidesAreDirt = view.familyAt(row, column, {corner.diagonal.row, 0}) == dirt &&
                                  view.familyAt(row, column, {0, corner.diagonal.column}) == dirt;
        if (sidesAreDirt && (corner.closes & view.familyAt(row, column, corner.diagonal)) == 0) {
            open |= corner.openBit;
        }
    }
    return innerCornerCodes[open];
}

unsigned edgedCode(const GridView& view, long row, long column, const EdgedFamily& edged) {
    unsigned open = 0;
    for (size_t side = 0; side < std::size(sides); ++side) {
        if ((edged.closes[side] & view.familyAt(row, column, sides[side].towards)) == 0) {
            open |= sides[side].openBit;
        }
    }
    if (open == 0 && edged.innerCorners) {
        return innerCornerCode(view, row, column);
    }
    return edged.base + open;
}

unsigned platformCode(const GridView& view, long row, long column, const PlatformLooks& platform) {
    const bool onLeft = view.familyAt(row, column, {0, -1}) == platform.family;
    const bool onRight = view.familyAt(row, column, {0, 1}) == platform.family;
    if (onLeft && onRight) {
        return platform.middle;
    }
    if (onLeft || onRight) {
        return onLeft ? platform.rightEnd : platform.leftEnd;
    }
    return platform.alone;
}

unsigned keepingVariant(unsigned painted, unsigned look) {
    for (const AutoTileVariant& variant : variants) {
        if (variant.look == look && variant.variant == painted) {
            return painted;
        }
    }
    return look;
}

unsigned lookOf(const GridView& view, long row, long column) {
    const unsigned painted = view.codeAt(row, column);
    const Family family = familyOf(painted);
    for (const EdgedFamily& edged : edgedFamilies) {
        if (edged.family == family) {
            return keepingVariant(painted, edgedCode(view, row, column, edged));
        }
    }
    for (const PlatformLooks& platform : platformLooks) {
        if (platform.family == family) {
            return platformCode(view, row, column, platform);
        }
    }
    return painted;
}
} // namespace

TileGrid autoTile(const TileGrid& grid) {
    const GridView view(grid);
    TileGrid tiled = grid;
    for (size_t row = 0; row < tiled.size(); ++row) {
        std::vector<unsigned int>& codes = tiled[row];
        for (size_t column = 0; column < codes.size() && static_cast<long>(column) < view.columns();
             ++column) {
            codes[column] = lookOf(view, static_cast<long>(row), static_cast<long>(column));
        }
    }
    return tiled;
}

unsigned int autoTileLook(const TileGrid& grid, size_t row, size_t column) {
    return lookOf(GridView(grid), static_cast<long>(row), static_cast<long>(column));
}

std::vector<std::vector<unsigned int>> autoTileFamilies() {
    std::vector<Family> kinds;
    std::vector<std::vector<unsigned int>> families;
    for (const CodeRange& range : familyCodes) {
        size_t kind = 0;
        while (kind < kinds.size() && kinds[kind] != range.family) {
            ++kind;
        }
        if (kind == kinds.size()) {
            kinds.push_back(range.family);
            families.emplace_back();
        }
        for (unsigned code = range.first; code <= range.last; ++code) {
            families[kind].push_back(code);
        }
    }
    return families;
}

std::vector<AutoTileVariant> autoTileVariants() {
    return {std::begin(variants), std::end(variants)};
}

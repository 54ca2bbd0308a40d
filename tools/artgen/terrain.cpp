// The terrain sheet: grass-topped dirt, stone bricks and two kinds of platform.
//
// Level code k shows the cell in row k / 10, column k % 10. The dirt and stone blocks come in
// sixteen versions each, one per combination of open sides, at code base + mask with the
// mask bits below; the level picks the version from its neighbours. Blocks in a row overlap
// by a third of a pixel, so every texture here repeats every 16 pixels in both directions
// and the edge of one tile always meets the opposite edge of the next.
#include "sheets.h"

namespace artgen {
namespace {

constexpr int N = kTerrainCell;
constexpr int kLast = N - 1;

enum Open { kTop = 1, kLeft = 2, kRight = 4, kBottom = 8 };

constexpr int kDirtBase = 10;  // 10..25
constexpr int kStoneBase = 30; // 30..45

// Material colours run darkest to lightest.
const Rgba kDirtInk = rgb(0x2d1912);
const Rgba kDirt[4] = {rgb(0x5a3521), rgb(0x7a4a2c), rgb(0x986037), rgb(0xb9824f)};
const Rgba kGrassInk = rgb(0x163a1f);
const Rgba kGrass[4] = {rgb(0x2c7a36), rgb(0x47a43f), rgb(0x78cc4a), rgb(0xb2e86a)};
const Rgba kStoneInk = rgb(0x1d2034);
const Rgba kStone[4] = {rgb(0x454b64), rgb(0x636b86), rgb(0x868ea7), rgb(0xb1b8ca)};
const Rgba kWoodInk = rgb(0x321e10);
const Rgba kWood[4] = {rgb(0x6a3f20), rgb(0x93602f), rgb(0xba8142), rgb(0xdcab67)};
const Rgba kNail = rgb(0xc9ccd6);
const Rgba kBone = rgb(0xe8dfc6);
const Rgba kPetal[2] = {rgb(0xfff3a8), rgb(0xff9ec4)};

int wrap(int v) {
    return ((v % N) + N) % N;
}

// Plain dirt, periodic in 16 so neighbouring blocks join without a seam.
Image dirtTexture() {
    Image t(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Rgba c = kDirt[2];
            float n = hashUnit(x, y, 11);
            if (n < 0.08f)
                c = kDirt[1];
            else if (n > 0.955f)
                c = kDirt[3];
            t.set(x, y, c);
        }
    // Pebbles: a lit top over a shadowed bottom, wrapped across the tile edges.
    const int pebbles[][2] = {{2, 3}, {10, 6}, {6, 11}, {14, 13}};
    for (const auto& p : pebbles) {
        t.set(wrap(p[0]), wrap(p[1]), kDirt[3]);
        t.set(wrap(p[0] + 1), wrap(p[1]), kDirt[3]);
        t.set(wrap(p[0]), wrap(p[1] + 1), kDirt[1]);
        t.set(wrap(p[0] + 1), wrap(p[1] + 1), kDirt[0]);
    }
    return t;
}

// How far the grass hangs over the dirt below it, per pixel column.
int grassFringe(int x, int seed) {
    static const int pattern[N] = {1, 2, 1, 0, 1, 3, 2, 1, 0, 1, 2, 2, 1, 3, 1, 0};
    return seed == 0 ? pattern[wrap(x)] : pattern[wrap(x * 7 + 3)] + (x % 5 == 2 ? 1 : 0);
}

// The grass band along the top edge: ink, a bright lip, then darker grass that hangs over
// the dirt in short drips.
void grassTop(Image& t, int fringeSeed) {
    for (int x = 0; x < N; ++x) {
        t.set(x, 0, kGrassInk);
        t.set(x, 1, hashUnit(x, 1, 5) < 0.2f ? kGrass[2] : kGrass[3]);
        t.set(x, 2, hashUnit(x, 2, 5) < 0.35f ? kGrass[3] : kGrass[2]);
        t.set(x, 3, kGrass[2]);
        t.set(x, 4, hashUnit(x, 4, 5) < 0.3f ? kGrass[2] : kGrass[1]);
        t.set(x, 5, kGrass[1]);
        t.set(x, 6, hashUnit(x, 6, 5) < 0.4f ? kGrass[1] : kGrass[0]);
        int drip = grassFringe(x, fringeSeed);
        for (int y = 7; y < 7 + drip; ++y)
            t.set(x, y, kGrass[0]);
        t.set(x, 7 + drip, kDirt[0]);
    }
}

// Grass that wraps a few pixels down an open side, so grass-topped corners look rounded
// over rather than sliced.
void grassSide(Image& t, bool left) {
    for (int y = 1; y < 10; ++y) {
        int depth = y < 7 ? 3 : (y < 9 ? 2 : 1);
        for (int i = 1; i <= depth; ++i) {
            int x = left ? i : kLast - i;
            t.set(x, y, i == 1 ? (left ? kGrass[3] : kGrass[1]) : kGrass[i == depth ? 0 : 1]);
        }
        int below = left ? depth + 1 : kLast - depth - 1;
        if (y >= 7)
            t.set(below, y, kDirt[0]);
    }
}

// Rounds every outer corner, where two open sides meet, by one pixel.
void roundOuterCorners(Image& t, int open) {
    const Rgba none{};
    if ((open & kTop) && (open & kLeft))
        t.set(0, 0, none);
    if ((open & kTop) && (open & kRight))
        t.set(kLast, 0, none);
    if ((open & kBottom) && (open & kLeft))
        t.set(0, kLast, none);
    if ((open & kBottom) && (open & kRight))
        t.set(kLast, kLast, none);
}

Image dirtTile(int open, int fringeSeed = 0) {
    Image t = dirtTexture();
    if (open & kLeft)
        for (int y = 0; y < N; ++y) {
            t.set(0, y, kDirtInk);
            t.set(1, y, kDirt[3]);
        }
    if (open & kRight)
        for (int y = 0; y < N; ++y) {
            t.set(kLast, y, kDirtInk);
            t.set(kLast - 1, y, kDirt[1]);
        }
    if (open & kBottom)
        for (int x = 0; x < N; ++x) {
            t.set(x, kLast, kDirtInk);
            t.set(x, kLast - 1, kDirt[1]);
            if (hashUnit(x, 3, 8) < 0.4f)
                t.set(x, kLast - 2, kDirt[1]);
        }
    if (open & kTop) {
        grassTop(t, fringeSeed);
        if (open & kLeft) {
            grassSide(t, true);
            for (int y = 1; y < 10; ++y)
                t.set(0, y, kGrassInk);
        }
        if (open & kRight) {
            grassSide(t, false);
            for (int y = 1; y < 10; ++y)
                t.set(kLast, y, kGrassInk);
        }
    }
    roundOuterCorners(t, open);
    return t;
}

// Inner corners: solid on both sides of the corner, open across the diagonal. The ink of
// the two edges that meet there joins in one pixel, and the neighbour's grass runs into the
// foot of the wall above.
Image innerCorner(bool upLeft, bool upRight, bool downLeft, bool downRight) {
    Image t = dirtTexture();
    auto grassTip = [&](bool left) {
        for (int i = 0; i < 3; ++i) {
            int x = left ? i : kLast - i;
            t.set(x, 0, kGrassInk);
            for (int y = 1; y <= 5 - 2 * i; ++y)
                t.set(x, y, y <= 2 ? kGrass[2] : kGrass[i == 0 ? 1 : 0]);
            t.set(x, 6 - 2 * i, kDirt[0]);
        }
        t.set(left ? 3 : kLast - 3, 0, kDirtInk);
        t.set(left ? 3 : kLast - 3, 1, kDirt[0]);
    };
    if (upLeft)
        grassTip(true);
    if (upRight)
        grassTip(false);
    if (downLeft) {
        t.set(0, kLast, kDirtInk);
        t.set(1, kLast, kDirt[0]);
        t.set(0, kLast - 1, kDirt[0]);
    }
    if (downRight) {
        t.set(kLast, kLast, kDirtInk);
        t.set(kLast - 1, kLast, kDirt[0]);
        t.set(kLast, kLast - 1, kDirt[0]);
    }
    return t;
}

// A rock half buried in the dirt.
Image dirtWithRock() {
    Image t = dirtTexture();
    Mask rock(N, N);
    rock.ellipse(8.0f, 9.0f, 4.2f, 3.0f);
    paintPart(t, rock, {kStone[1], kStone[2], kStone[3], kStoneInk}, -1, -1);
    t.set(6, 8, rgb(0xd4d9e3));
    return t;
}

// A small bone, for the odd surprise in a long stretch of ground.
Image dirtWithBone() {
    Image t = dirtTexture();
    stamp(t,
          {
              ".oo.......oo.",
              "obbo.....obbo",
              "obbboooooobbo",
              ".obbbbbbbbbo.",
              "obbooooooobbo",
              "obbo.....obbo",
              ".oo.......oo.",
          },
          "ob", {kDirt[0], kBone}, 2, 5);
    return t;
}

Image grassWithFlowers() {
    Image t = dirtTile(kTop, 0);
    const int flowers[][2] = {{3, 2}, {11, 3}};
    for (const auto& f : flowers) {
        int x = f[0], y = f[1];
        Rgba petal = kPetal[x > 8 ? 1 : 0];
        t.set(x - 1, y, petal);
        t.set(x + 1, y, petal);
        t.set(x, y - 1, petal);
        t.set(x, y + 1, petal);
        t.set(x, y, rgb(0xf0a830));
    }
    return t;
}

// Bricks in two courses of eight rows; the upper course joins at the tile edge and the
// lower one in the middle, so walls show a running bond.
Image stoneTile(int open) {
    Image t(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            int row = y % 8;
            int col = y < 8 ? x : wrap(x + 8);
            Rgba c = kStone[2];
            if (row == 7 || col == 0)
                c = kStone[0];
            else if (row == 6 || col == kLast)
                c = kStone[1];
            else if (row == 0 || col == 1)
                c = kStone[3];
            else if (hashUnit(x, y, 21) < 0.1f)
                c = kStone[1];
            t.set(x, y, c);
        }
    if (open & kTop)
        for (int x = 0; x < N; ++x) {
            t.set(x, 0, kStoneInk);
            t.set(x, 1, kStone[3]);
        }
    if (open & kBottom)
        for (int x = 0; x < N; ++x) {
            t.set(x, kLast, kStoneInk);
            t.set(x, kLast - 1, kStone[0]);
        }
    if (open & kLeft)
        for (int y = 0; y < N; ++y) {
            t.set(0, y, kStoneInk);
            if (y % 8 != 7)
                t.set(1, y, kStone[3]);
        }
    if (open & kRight)
        for (int y = 0; y < N; ++y) {
            t.set(kLast, y, kStoneInk);
            t.set(kLast - 1, y, kStone[1]);
        }
    roundOuterCorners(t, open);
    return t;
}

// Two boards, one over the other, nailed at the ends; the middle piece shows a joint so a
// long platform reads as separate boards.
Image woodPlatform(bool leftEnd, bool rightEnd) {
    Image t(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            bool upper = y < 8;
            int row = y % 8;
            Rgba c = upper ? kWood[2] : kWood[1];
            if (row == 0 || row == 7)
                c = kWoodInk;
            else if (row == 1)
                c = upper ? kWood[3] : kWood[2];
            else if (row == 6)
                c = upper ? kWood[1] : kWood[0];
            else if (hashUnit(x / 3, y, upper ? 31 : 32) < 0.22f)
                c = upper ? kWood[1] : kWood[0];
            t.set(x, y, c);
        }
    // Board joints, staggered between the two boards.
    for (int y = 1; y < 7; ++y) {
        t.set(0, y, kWoodInk);
        t.set(8, y + 8, kWoodInk);
    }
    auto nail = [&](int x, int y) {
        t.set(x, y, kNail);
        t.set(x, y + 1, kWoodInk);
    };
    nail(2, 3);
    nail(13, 3);
    nail(6, 11);
    nail(10, 11);
    const Rgba none{};
    if (leftEnd) {
        for (int y = 0; y < N; ++y)
            t.set(0, y, kWoodInk);
        for (int y = 1; y < 7; ++y)
            t.set(1, y, kWood[3]);
        t.set(0, 0, none);
        t.set(0, kLast, none);
    }
    if (rightEnd) {
        for (int y = 0; y < N; ++y)
            t.set(kLast, y, kWoodInk);
        for (int y = 1; y < 7; ++y)
            t.set(kLast - 1, y, kWood[1]);
        t.set(kLast, 0, none);
        t.set(kLast, kLast, none);
    }
    return t;
}

// A dressed stone slab: bevelled top, shaded underside, a joint where two slabs meet.
Image stoneSlab(bool leftEnd, bool rightEnd) {
    Image t(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Rgba c = kStone[2];
            if (y == 0 || y == kLast)
                c = kStoneInk;
            else if (y == 1)
                c = kStone[3];
            else if (y >= 12)
                c = y == 14 ? kStone[0] : kStone[1];
            else if (hashUnit(x, y, 41) < 0.09f)
                c = kStone[1];
            else if (hashUnit(x, y, 42) < 0.05f)
                c = kStone[3];
            t.set(x, y, c);
        }
    for (int y = 1; y < kLast; ++y) {
        t.set(0, y, kStone[0]);
        t.set(1, y, y < 12 ? kStone[3] : kStone[1]);
    }
    const Rgba none{};
    if (leftEnd) {
        for (int y = 0; y < N; ++y)
            t.set(0, y, kStoneInk);
        t.set(0, 0, none);
        t.set(0, kLast, none);
    }
    if (rightEnd) {
        for (int y = 0; y < N; ++y)
            t.set(kLast, y, kStoneInk);
        for (int y = 2; y < kLast; ++y)
            t.set(kLast - 1, y, kStone[1]);
        t.set(kLast, 0, none);
        t.set(kLast, kLast, none);
    }
    return t;
}

void put(Image& sheet, int code, const Image& tile) {
    placeCell(sheet, tile, code % kTerrainCols, code / kTerrainCols);
}

} // namespace

Image makeTerrainSheet() {
    Image sheet(N * kTerrainCols, N * kTerrainRows);
    put(sheet, 1, dirtWithRock());
    put(sheet, 2, dirtWithBone());
    put(sheet, 3, innerCorner(true, false, false, false));
    put(sheet, 4, innerCorner(false, true, false, false));
    put(sheet, 5, innerCorner(true, true, false, false));
    put(sheet, 6, grassWithFlowers());
    put(sheet, 7, dirtTile(kTop, 1));
    put(sheet, 8, innerCorner(false, false, true, false));
    put(sheet, 9, innerCorner(false, false, false, true));
    for (int open = 0; open < 16; ++open) {
        put(sheet, kDirtBase + open, dirtTile(open));
        put(sheet, kStoneBase + open, stoneTile(open));
    }
    put(sheet, 50, woodPlatform(true, true));
    put(sheet, 51, woodPlatform(true, false));
    put(sheet, 52, woodPlatform(false, false));
    put(sheet, 53, woodPlatform(false, true));
    put(sheet, 55, stoneSlab(true, true));
    put(sheet, 56, stoneSlab(true, false));
    put(sheet, 57, stoneSlab(false, false));
    put(sheet, 58, stoneSlab(false, true));
    return sheet;
}

} // namespace artgen

// The cloud sheet. The game cuts five shapes out of its top two rows:
//   shape 0: row 0, columns 0-1      shape 1: row 0, columns 2-3
//   shape 2: row 0, column 4         shape 3: row 0, columns 5-7
//   shape 4: rows 0-1, columns 2-7, so shapes 1 to 3 are its upper half.
// Shape 4 is painted as one cumulus, 192 x 64 texels that the game draws 768 x 384: towers on
// top, a broad body under them and a flat base. Its towers stop short of the cell borders of
// row 0, so cut along them they are three small clouds of their own, and between them the big
// cloud shows two valleys down to its body. Shape 0 is cut the same way from a cloud of
// its own, so every small cloud ends in the same plain flat bottom. There are no outlines:
// the clouds are scenery behind the play field and should stay softer than it.
#include "sheets.h"

#include <vector>

namespace artgen {
namespace {

constexpr int C = kCloudCell;
// Shape 4 is drawn 4 screen pixels to a texel across and 6 down, so its body's lobes are two
// thirds as tall as wide to look round; the towers, which the small clouds show at an even
// scale too, sit between the two.
constexpr float kBodyAspect = 2.0f / 3.0f;
constexpr float kTowerAspect = 0.85f;
// Where a lobe turns from lit to shaded: its light comes from the upper left.
constexpr float kLightX = -0.3f, kLightY = -0.4f, kCreaseRadius = 1.05f;
// Sky with cloud this close on both sides is a crevice the light does not reach.
constexpr int kPinch = 3;

const Rgba kRim = rgb(0xffffff);
const Rgba kBody = rgb(0xeef6ff);
const Rgba kShade = rgb(0xcfe3f8);
const Rgba kUnder = rgb(0xb7d4f2);

struct Lobe {
    float x, y, rx, ry;

    bool covers(int px, int py) const {
        float dx = (px + 0.5f - x) / rx, dy = (py + 0.5f - y) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
    // Past the crease a pixel faces away from the light.
    bool shaded(int px, int py) const {
        float dx = (px + 0.5f - (x + kLightX * rx)) / rx;
        float dy = (py + 0.5f - (y + kLightY * ry)) / ry;
        return dx * dx + dy * dy > kCreaseRadius * kCreaseRadius;
    }
};

Lobe tower(float x, float y, float r) {
    return {x, y, r, r * kTowerAspect};
}

Lobe body(float x, float y, float r) {
    return {x, y, r, r * kBodyAspect};
}

// The lobe in front at a pixel of the cloud: the last one listed that covers it.
const Lobe* frontLobe(const std::vector<Lobe>& lobes, int x, int y) {
    const Lobe* front = nullptr;
    for (const Lobe& l : lobes)
        if (l.covers(x, y))
            front = &l;
    return front;
}

// Colours a w x h cloud given as lobes, back to front, and paints its first rows at (x0, y0).
// Everything is worked out on the whole cloud, so a part cut off it carries the same shading
// as the whole: the lower right of every lobe is creased, edges open to the sky above are
// rimmed bright, and edges over open sky below take the darker underside. The floor of a
// crevice between two puffs stays in shadow instead of catching the light.
void paintCloud(Image& sheet, int x0, int y0, int w, int h, int rows,
                const std::vector<Lobe>& lobes) {
    Mask m(w, h);
    for (const Lobe& l : lobes)
        m.ellipse(l.x, l.y, l.rx, l.ry);
    auto pinched = [&](int x, int y) {
        if (m.get(x, y))
            return false;
        bool left = false, right = false;
        for (int d = 1; d <= kPinch; ++d) {
            left = left || m.get(x - d, y);
            right = right || m.get(x + d, y);
        }
        return left && right;
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) {
            if (!m.get(x, y))
                continue;
            const Lobe* front = frontLobe(lobes, x, y);
            Rgba c = front->shaded(x, y) ? kShade : kBody;
            if (!m.get(x, y - 1) || !m.get(x, y - 2))
                c = pinched(x, y - 1) || pinched(x, y - 2) ? kShade : kRim;
            if (!m.get(x, y + 1))
                c = kUnder;
            else if (!m.get(x, y + 2))
                c = kShade;
            sheet.set(x0 + x, y0 + y, c);
        }
}

// Shape 4 in its own texels. Each group of towers keeps a texel clear of its cells' sides in
// the top row; the body comes up no higher than the towers' feet, so it never shows a flat
// top along the cell border; its lowest lobes run past the last row, which cuts them into the
// flat base.
std::vector<Lobe> bigCloud() {
    return {
        // Shape 1, rising from the left to a tower and down to a low puff at its right.
        {34, 32, 27, 8},
        tower(14, 26, 9),
        tower(32, 18, 15.3f),
        tower(47, 22, 8),
        tower(56, 32, 6),
        // Shape 2, a tower leaning on a lower puff, both on two low puffs.
        {80, 32, 14, 8},
        tower(75, 20, 9),
        tower(84, 15, 10),
        tower(70.5f, 32, 5.5f),
        tower(89.5f, 32, 5.5f),
        // Shape 3, the highest tower, with low puffs at both ends.
        {142, 32, 44, 8},
        tower(113, 23, 8),
        tower(130, 15.5f, 17),
        tower(155, 18, 14),
        tower(172, 24, 10),
        tower(103, 32, 6),
        tower(181, 28, 6),
        // The body, back to front.
        {96, 46, 86, 14},
        {96, 60, 76, 8},
        body(20, 44, 17),
        body(56, 50, 18),
        body(86, 46, 17),
        body(116, 52, 19),
        body(146, 46, 18),
        body(175, 43, 15),
        body(26, 56, 13),
        body(168, 56, 13),
    };
}

// Shape 0 is the top of a cloud whose lower half is left off the sheet.
std::vector<Lobe> smallCloud() {
    return {
        {32, 32, 28, 8},
        tower(14, 22, 10),
        tower(33, 17, 13),
        tower(51, 23, 9),
    };
}

} // namespace

Image makeCloudSheet() {
    Image sheet(C * kCloudCols, C * kCloudRows);
    paintCloud(sheet, 0, 0, 2 * C, 2 * C, C, smallCloud());
    paintCloud(sheet, 2 * C, 0, 6 * C, 2 * C, 2 * C, bigCloud());
    return sheet;
}

} // namespace artgen

// The cloud sheet. The game cuts five shapes out of its top two rows:
//   shape 0: row 0, columns 0-1      shape 1: row 0, columns 2-3
//   shape 2: row 0, column 4         shape 3: row 0, columns 5-7
//   shape 4: rows 0-1, columns 2-7, so shapes 1 to 3 are its upper half.
// Every puff is flat-bottomed on its cell row's last line and stays inside its own cells, so
// it reads as a cloud alone; row 1 holds a wide base that the three puffs sit on to make the
// one big cloud. There are no outlines: the clouds are scenery behind the play field and
// should stay softer than it.
#include "sheets.h"

#include <cmath>

namespace artgen {
namespace {

constexpr int C = kCloudCell;

const Rgba kRim = rgb(0xffffff);
const Rgba kBody = rgb(0xeef6ff);
const Rgba kShade = rgb(0xcfe3f8);
const Rgba kUnder = rgb(0xb7d4f2);

struct Lobe {
    float x, y, r;
};

// The lobe in front at a pixel: the last one listed that covers it.
const Lobe* frontLobe(const std::vector<Lobe>& lobes, int x, int y) {
    const Lobe* front = nullptr;
    for (const Lobe& l : lobes) {
        float dx = x + 0.5f - l.x, dy = y + 0.5f - l.y;
        if (dx * dx + dy * dy <= l.r * l.r)
            front = &l;
    }
    return front;
}

// Colours a cloud's coverage: a bright rim along its top, a crease on the shadowed lower
// right of every lobe, and a darker flat underside along the last rows. Where the shape goes
// on into the cell row above (openTop), its first rows get no rim.
void shadeCloud(Image& sheet, int x0, int y0, const Mask& m, const std::vector<Lobe>& lobes,
                bool openTop) {
    const int h = m.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < m.width(); ++x) {
            if (!m.get(x, y))
                continue;
            Rgba c = kBody;
            // Creases stop short of the underside so its edge stays one clean band.
            const Lobe* front = y < h - 4 ? frontLobe(lobes, x, y) : nullptr;
            if (front) {
                float dx = x + 0.5f - (front->x - 0.3f * front->r);
                float dy = y + 0.5f - (front->y - 0.4f * front->r);
                if (std::sqrt(dx * dx + dy * dy) > 1.05f * front->r)
                    c = kShade;
            }
            bool topEdge = !m.get(x, y - 1) || !m.get(x, y - 2);
            if (topEdge && !(openTop && y < 2))
                c = kRim;
            if (y == h - 1)
                c = kUnder;
            else if (y == h - 2)
                c = kShade;
            sheet.set(x0 + x, y0 + y, c);
        }
}

// A flat-bottomed cloud of w x h pixels at (x0, y0) from its top lobes, listed back to
// front. A row of small lobes behind them fills the lower part between the two ends, and the
// last rows are cut flat, so the underside is one straight line with rounded corners.
void paintPuff(Image& sheet, int x0, int y0, int w, int h, std::vector<Lobe> lobes,
               bool openTop = false) {
    const float left = lobes.front().x, right = lobes.back().x;
    std::vector<Lobe> all;
    for (float x = left; x < right; x += 7)
        all.push_back({x, h - 6.0f, 6.5f});
    all.push_back({right, h - 6.0f, 6.5f});
    all.insert(all.end(), lobes.begin(), lobes.end());
    Mask m(w, h);
    for (const Lobe& l : all)
        m.disc(l.x, l.y, l.r);
    m.rect(int(left), h - 6, int(right), h - 1);
    if (openTop) {
        // The top line carries the puffs above, so it runs the full width.
        m.rect(int(left), 0, int(right), h - 6);
        m.rect(1, 0, w - 2, 3);
    }
    shadeCloud(sheet, x0, y0, m, all, openTop);
}

} // namespace

Image makeCloudSheet() {
    Image sheet(C * kCloudCols, C * kCloudRows);
    // Shape 0, a small drifting puff of its own.
    paintPuff(sheet, 0, 0, 2 * C, C, {{8, 24, 7}, {23, 17, 10}, {39, 14, 11}, {55, 23, 8}});
    // Shapes 1 to 3, which also crown the big cloud: each spans its cells almost to the
    // sides, so side by side they close up over the base.
    paintPuff(sheet, 2 * C, 0, 2 * C, C, {{8, 24, 7}, {25, 16, 12}, {43, 18, 11}, {56, 25, 7}});
    paintPuff(sheet, 4 * C, 0, C, C, {{8, 25, 7}, {16, 15, 11}, {24, 25, 7}});
    paintPuff(sheet, 5 * C, 0, 3 * C, C,
              {{8, 25, 7}, {24, 17, 11}, {44, 11, 12}, {65, 16, 12}, {88, 24, 7}});
    // The big cloud's body, as wide as the three puffs above it, with a tier of large lobes
    // whose creases break up its face.
    std::vector<Lobe> body;
    body.push_back({6, 11, 8});
    for (int i = 1; i < 8; ++i)
        body.push_back({7 + i * 22.25f, 14.0f + (i % 2) * 2.0f, 13.0f});
    body.push_back({186, 11, 8});
    paintPuff(sheet, 2 * C, C, 6 * C, C, body, true);
    return sheet;
}

} // namespace artgen

// The game's icon: the player standing on a grass-topped strip of ground under the sky, on a
// rounded tile with an ink rim.
//
// The figure and the ground are the sheets' own pixels, blown up by a whole number so they stay
// crisp. The small sizes have too few pixels for that: they are drawn three times as large and
// averaged down, which is the one place in the art with partly transparent pixels (the game
// never loads the icon).
#include "sheets.h"

#include <algorithm>

namespace artgen {
namespace {

// Sizes drawn directly; below this the icon is averaged down from three times its size.
constexpr int kSmallestDirect = 48;
constexpr int kDownsample = 3;
// Shares of the icon's side.
constexpr float kFigureShare = 0.75f; // the figure is at most this tall
constexpr float kGroundShare = 0.2f;  // the strip of ground along the bottom
constexpr float kCornerShare = 0.125f;

const Rgba kSky = rgb(0x59b2ff); // the game's clear colour, (0.35, 0.7, 1.0)
const Rgba kRim = rgb(0x1e1424); // the player's ink
// The cells the icon takes from the sheets: a standing player, a grass surface, plain dirt.
constexpr int kIdleCol = 0, kIdleRow = 4;
constexpr int kGrassCode = 11, kDirtCode = 10;

struct Box {
    int x0, y0, x1, y1; // inclusive
};

Box opaqueBounds(const Image& img, int x0, int y0, int w, int h) {
    Box b{x0 + w, y0 + h, x0 - 1, y0 - 1};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.opaque(x, y))
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
}

Mask roundedTile(int size) {
    const int inset = 1; // room for the rim
    const float r = size * kCornerShare;
    const float lo = inset + r - 0.5f, hi = size - 1 - inset - r + 0.5f;
    Mask m(size, size);
    m.rect(inset + int(r), inset, size - 1 - inset - int(r), size - 1 - inset);
    m.rect(inset, inset + int(r), size - 1 - inset, size - 1 - inset - int(r));
    for (float cy : {lo, hi})
        for (float cx : {lo, hi})
            m.disc(cx, cy, r);
    return m;
}

Rgba terrainTexel(const Image& terrain, int code, int x, int y) {
    return terrain.get(code % 10 * kTerrainCell + x % kTerrainCell,
                       code / 10 * kTerrainCell + y % kTerrainCell);
}

Image drawDirect(int size) {
    const Image player = makePlayerSheet();
    const Image terrain = makeTerrainSheet();
    const Box body = opaqueBounds(player, kIdleCol * kPlayerCell, kIdleRow * kPlayerCell,
                                  kPlayerCell, kPlayerCell);
    const int bodyW = body.x1 - body.x0 + 1, bodyH = body.y1 - body.y0 + 1;
    const int scale = std::max(1, int(size * kFigureShare / bodyH));
    const int groundTop = size - int(size * kGroundShare);

    Image icon(size, size);
    const Mask tile = roundedTile(size);
    paintFlat(icon, tile, kSky);
    paintOutline(icon, tile, kRim);
    for (int y = groundTop; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int tx = x / scale, ty = (y - groundTop) / scale;
            const Rgba texel =
                terrainTexel(terrain, ty < kTerrainCell ? kGrassCode : kDirtCode, tx, ty);
            if (tile.get(x, y) && texel.a != 0)
                icon.set(x, y, texel);
        }
    const int left = (size - bodyW * scale) / 2, top = groundTop - bodyH * scale;
    for (int y = 0; y < bodyH * scale; ++y)
        for (int x = 0; x < bodyW * scale; ++x) {
            const Rgba c = player.get(body.x0 + x / scale, body.y0 + y / scale);
            if (c.a != 0)
                icon.set(left + x, top + y, c);
        }
    return icon;
}

// Each pixel the alpha-weighted mean of a factor x factor block, so transparent pixels lend no
// colour to the edge.
Image averageDown(const Image& big, int factor) {
    Image small(big.width() / factor, big.height() / factor);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const Rgba c = big.get(x * factor + dx, y * factor + dy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            if (a != 0)
                small.set(x, y,
                          {std::uint8_t(r / a), std::uint8_t(g / a), std::uint8_t(b / a),
                           std::uint8_t(a / (factor * factor))});
        }
    return small;
}

} // namespace

Image makeIcon(int size) {
    if (size >= kSmallestDirect)
        return drawDirect(size);
    return averageDown(drawDirect(size * kDownsample), kDownsample);
}

} // namespace artgen

/*
 * Draws pixel pictures in memory and saves them as PNG files. Shapes are rasterised into on/off
 * masks, which can be joined or cut; the paint functions then turn a mask into coloured pixels of
 * an image, and images can be pasted into the cells of a larger sheet. Masks and images share
 * pixel coordinates and are stored row by row. Coordinates out of range read as blank and are
 * ignored when written, so drawing code need not clip. Painting replaces what was there, so later
 * parts cover earlier ones.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace artgen {

Image::Image(int width, int height) : w(width), h(height), px(std::size_t(width) * height) {}

Rgba Image::get(int x, int y) const {
    if (!inside(x, y))
        return {};
    return px[std::size_t(y) * w + x];
}

void Image::set(int x, int y, Rgba c) {
    if (inside(x, y))
        px[std::size_t(y) * w + x] = c;
}

// Copies without blending: a source pixel that is not opaque leaves the target as it was.
void Image::paste(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx)
            if (src.opaque(sx, sy))
                set(x + sx, y + sy, src.get(sx, sy));
}

void Image::flipX() {
    for (int y = 0; y < h; ++y)
        std::reverse(px.begin() + std::ptrdiff_t(y) * w, px.begin() + std::ptrdiff_t(y + 1) * w);
}

bool Image::writePng(const std::string& path) const {
    // The row stride of w * 4 relies on Rgba being exactly four bytes.
    return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

Mask::Mask(int width, int height) : w(width), h(height), bits(std::size_t(width) * height) {}

bool Mask::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    return bits[std::size_t(y) * w + x] != 0;
}

void Mask::set(int x, int y, bool on) {
    if (x >= 0 && y >= 0 && x < w && y < h)
        bits[std::size_t(y) * w + x] = on ? 1 : 0;
}

bool Mask::empty() const {
    return std::none_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b != 0; });
}

// Both corners are included: rect(2, 2, 4, 4) sets nine pixels.
void Mask::rect(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set(x, y);
}

// Tests pixel centres, hence the 0.5: ellipse(2, 2, 2, 2) fills a 4 x 4 square without its
// corners, since 0.75² + 0.75² exceeds 1.
void Mask::ellipse(float cx, float cy, float rx, float ry) {
    if (rx <= 0 || ry <= 0)
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                set(x, y);
        }
}

void Mask::capsule(float x0, float y0, float x1, float y1, float r) {
    float vx = x1 - x0, vy = y1 - y0;
    float len2 = vx * vx + vy * vy;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // t is the nearest point along the segment, clamped to its ends to round them. A
            // segment of no length would divide by zero, so it becomes a disc.
            float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
            float dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= r * r)
                set(x, y);
        }
}

void Mask::polygon(const std::vector<float>& xy) {
    std::size_t n = xy.size() / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            bool in = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                // An edge counts only when its ends lie on different sides of the row, so a
                // horizontal edge never divides by zero and a shared vertex is not counted twice.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    in = !in;
            }
            if (in)
                set(x, y);
        }
}

void Mask::subtract(const Mask& other) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (other.get(x, y))
                set(x, y, false);
}

void Mask::unite(const Mask& other) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (other.get(x, y))
                set(x, y);
}

// Ink goes on pixels outside the mask that touch it by a side. A shape reaching the mask's border
// gets no ink beyond it, so leave a one-pixel margin.
void paintOutline(Image& img, const Mask& m, Rgba ink) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (!m.get(x, y) &&
                (m.get(x - 1, y) || m.get(x + 1, y) || m.get(x, y - 1) || m.get(x, y + 1)))
                img.set(x, y, ink);
}

void paintFlat(Image& img, const Mask& m, Rgba c) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (m.get(x, y))
                img.set(x, y, c);
}

// (lx, ly) steps towards the light. With (-1, -1), a 3 x 3 square gets a light top-left corner and
// a dark bottom-right one, while its other two corners are both lit and shaded and so keep the
// base colour.
void paintPart(Image& img, const Mask& m, const Ramp& ramp, int lx, int ly) {
    paintOutline(img, m, ramp.ink);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            if (!m.get(x, y))
                continue;
            bool lit =
                !m.get(x + lx, y + ly) || (lx && !m.get(x + lx, y)) || (ly && !m.get(x, y + ly));
            bool shaded =
                !m.get(x - lx, y - ly) || (lx && !m.get(x - lx, y)) || (ly && !m.get(x, y - ly));
            Rgba c = ramp.base;
            if (lit && !shaded)
                c = ramp.light;
            else if (shaded && !lit)
                c = ramp.dark;
            img.set(x, y, c);
        }
}

std::uint32_t hash3(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^
                      std::uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float hashUnit(int x, int y, int seed) {
    // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
    return float(hash3(x, y, seed) >> 8) / 16777216.0f;
}

void stamp(Image& img, const std::vector<std::string>& rows, const std::string& keys,
           const std::vector<Rgba>& colours, int x, int y, bool mirror) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            char ch = mirror ? row[row.size() - 1 - c] : row[c];
            std::size_t k = keys.find(ch);
            // Characters without a colour leave the image untouched.
            if (k != std::string::npos && k < colours.size())
                img.set(x + int(c), y + int(r), colours[k]);
        }
    }
}

void placeCell(Image& sheet, const Image& cell, int col, int row) {
    sheet.paste(cell, col * cell.width(), row * cell.height());
}

} // namespace artgen

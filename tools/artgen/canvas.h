// Pixel canvas and the few drawing tools the art generator paints with.
//
// The game discards texels whose alpha is below one half and never blends, so every pixel
// here is either fully opaque or fully transparent: there is no anti-aliasing anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// An opaque colour from 0xRRGGBB.
constexpr Rgba rgb(unsigned hex) {
    return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}

// Three shades of one material, dark to light, plus the ink that outlines it.
struct Ramp {
    Rgba dark, base, light, ink;
};

class Image {
public:
    Image(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    // Reads outside the image are transparent and writes outside it are dropped, so shapes
    // may hang over the edge of a cell without leaking into its neighbours.
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
    bool opaque(int x, int y) const { return get(x, y).a != 0; }

    // Copies the opaque pixels of src with its top-left corner at (x, y).
    void paste(const Image& src, int x, int y);
    // Mirrors left to right in place.
    void flipX();

    const std::vector<Rgba>& pixels() const { return px; }
    bool writePng(const std::string& path) const;

private:
    int w, h;
    std::vector<Rgba> px;
};

// The coverage of one shape, before it is coloured. Coordinates are pixel indices; a pixel
// is covered when its centre lies inside the shape.
class Mask {
public:
    Mask(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    bool get(int x, int y) const;
    void set(int x, int y, bool on = true);
    bool empty() const;

    void rect(int x0, int y0, int x1, int y1); // inclusive corners
    void ellipse(float cx, float cy, float rx, float ry);
    void disc(float cx, float cy, float r) { ellipse(cx, cy, r, r); }
    // A thick line with round ends, the shape of an arm or a leg.
    void capsule(float x0, float y0, float x1, float y1, float r);
    // Fills a simple polygon given as alternating x, y coordinates.
    void polygon(const std::vector<float>& xy);
    // Removes the pixels of another mask.
    void subtract(const Mask& other);
    void unite(const Mask& other);

private:
    int w, h;
    std::vector<std::uint8_t> bits;
};

// Paints a mask with a 1-pixel ink ring around it and three-tone shading lit from the
// direction (lx, ly): pixels whose neighbour toward the light is uncovered take the light
// shade, pixels whose neighbour away from it is uncovered take the dark one. Painting parts
// back to front lets each part's ring separate it from the parts behind it.
void paintPart(Image& img, const Mask& m, const Ramp& ramp, int lx = -1, int ly = -1);
// Only the ink ring, 4-connected so corners stay rounded.
void paintOutline(Image& img, const Mask& m, Rgba ink);
// Flat fill, no ring.
void paintFlat(Image& img, const Mask& m, Rgba c);

// A fixed-seed integer hash for the texture noise: the same inputs give the same pixels on
// every run and every machine.
std::uint32_t hash3(int x, int y, int seed);
// Uniform in [0, 1).
float hashUnit(int x, int y, int seed);

// Stamps a small hand-drawn sprite given as text rows; each character is looked up in keys
// (a string of characters) and painted with the colour at the same position in colours,
// and characters not in keys are left transparent. With mirror the rows are read right to
// left.
void stamp(Image& img, const std::vector<std::string>& rows, const std::string& keys,
           const std::vector<Rgba>& colours, int x, int y, bool mirror = false);

// Places cells into a sheet of equal cells, row and column counted from the top-left.
void placeCell(Image& sheet, const Image& cell, int col, int row);

} // namespace artgen

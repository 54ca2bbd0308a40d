#pragma once

#include "files/outputFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Rgba& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Rgba& other) const { return !(*this == other); }
};

// An RGBA picture in memory, row 0 at the top, drawn on the CPU so the same input always gives
// the same bytes.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgba fill);

    // Empty (width 0) when the file cannot be read or decoded.
    static Picture load(const std::string& path);
    // Writes the picture as a PNG through a temporary file and a rename, so a picture it replaces
    // is never left half-written. Returns an empty string, or one line saying why not.
    std::string writePng(const OutputFile& file) const;

    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w == 0; }
    Rgba at(int x, int y) const { return px[index(x, y)]; }
    // Writes outside the picture are dropped, so a mark may hang over its edge.
    void set(int x, int y, Rgba colour);
    void fillRect(int x, int y, int width, int height, Rgba colour);

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * w + x; }

    int w = 0, h = 0;
    std::vector<Rgba> px;
};

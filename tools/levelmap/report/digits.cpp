/*
 * Sizes and draws decimal numbers from a table of bit glyphs, each set bit becoming a filled
 * square of scale px. Both functions take the digits from std::to_string and step by glyph width
 * plus gap, so a caller can centre a number by its width before drawing it.
 */
#include "digits.h"

#include <string>

namespace {
constexpr int glyphColumns = 3;
constexpr int glyphRows = 5;
constexpr int glyphGap = 1; // font cells between two digits

// Row by row from the top, the three bits of a row read left to right.
constexpr unsigned char glyphs[10][glyphRows] = {
    {0b111, 0b101, 0b101, 0b101, 0b111}, // 0
    {0b010, 0b110, 0b010, 0b010, 0b111}, // 1
    {0b111, 0b001, 0b111, 0b100, 0b111}, // 2
    {0b111, 0b001, 0b111, 0b001, 0b111}, // 3
    {0b101, 0b101, 0b111, 0b001, 0b001}, // 4
    {0b111, 0b100, 0b111, 0b001, 0b111}, // 5
    {0b111, 0b100, 0b111, 0b101, 0b111}, // 6
    {0b111, 0b001, 0b001, 0b001, 0b001}, // 7
    {0b111, 0b101, 0b111, 0b101, 0b111}, // 8
    {0b111, 0b101, 0b111, 0b001, 0b111}, // 9
};
} // namespace

int numberWidth(unsigned int number, int scale) {
    const int digits = static_cast<int>(std::to_string(number).size());
    // The gap after the last digit is taken off: 37 at scale 2 is (2 * 4 - 1) * 2 = 14 px.
    return (digits * (glyphColumns + glyphGap) - glyphGap) * scale;
}

void drawNumber(Picture& picture, int x, int y, unsigned int number, int scale, Rgba ink) {
    for (char digit : std::to_string(number)) {
        const unsigned char* glyph = glyphs[digit - '0'];
        for (int row = 0; row < glyphRows; ++row) {
            for (int column = 0; column < glyphColumns; ++column) {
                // The leftmost column is the highest bit, so column 0 tests 1 << 2.
                if (glyph[row] & (1u << (glyphColumns - 1 - column))) {
                    picture.fillRect(x + column * scale, y + row * scale, scale, scale, ink);
                }
            }
        }
        x += (glyphColumns + glyphGap) * scale;
    }
}

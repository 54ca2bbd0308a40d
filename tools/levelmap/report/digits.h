#pragma once

#include "picture.h"

// A tiny pixel font of the ten digits, 3 x 5 cells each, for numbering pictures.

// Width in px of number written at this many px per font cell.
int numberWidth(unsigned int number, int scale);
constexpr int digitHeight(int scale) {
    return 5 * scale;
}

// Draws number with its top-left corner at (x, y).
void drawNumber(Picture& picture, int x, int y, unsigned int number, int scale, Rgba ink);

#pragma once

#include "support/virtualDisplay.h"

// Reading what the game shows: sky against everything drawn over it, and how far the picture
// moved between two screenshots.

// The cleared sky colour, (0.35, 0.7, 1.0) in 8 bits.
bool isSky(Rgb colour);
// The clouds' light bluish whites; nothing else the game draws is that light and that blue.
bool isCloud(Rgb colour);

// Share of pixels in [x0, x1) x [y0, y1) that are not sky.
double drawnShare(const Screenshot& shot, int x0, int y0, int x1, int y1);

// The horizontal shift s within [-maxShift, maxShift] for which `after` at p + s best matches
// `before` at p across the whole width of rows [y0, y1), skipping columns [skipX0, skipX1).
int horizontalShift(const Screenshot& before, const Screenshot& after, int y0, int y1, int maxShift,
                    int skipX0 = 0, int skipX1 = 0);

// The shift (dx, dy), each within [-most, most], for which the terrain of `after` at p + shift
// best matches that of `before` at p over [x0, x1) x [y0, y1). Sky and clouds count as one
// backdrop, so clouds drifting behind the ground do not move the answer.
struct PictureShift {
    int dx;
    int dy;
};
PictureShift terrainShift(const Screenshot& before, const Screenshot& after, int x0, int x1, int y0,
                          int y1, PictureShift most);

#pragma once

#include "support/virtualDisplay.h"

// Reading what the game shows: sky against everything drawn over it, and how far the picture
// moved between two screenshots.

// The cleared sky colour, (0.35, 0.7, 1.0) in 8 bits.
bool isSky(Rgb colour);
// Near-white pixels: only clouds are drawn that light.
bool isCloud(Rgb colour);

// Share of pixels in [x0, x1) x [y0, y1) that are not sky.
double drawnShare(const Screenshot& shot, int x0, int y0, int x1, int y1);

// The horizontal (or vertical) shift s within [-maxShift, maxShift] for which `after` at p + s
// best matches `before` at p over the given region, skipping columns [skipX0, skipX1).
int horizontalShift(const Screenshot& before, const Screenshot& after, int y0, int y1, int maxShift,
                    int skipX0 = 0, int skipX1 = 0);
int verticalShift(const Screenshot& before, const Screenshot& after, int x0, int x1, int y0, int y1,
                  int maxShift);

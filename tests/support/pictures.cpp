/*
 * Classifies pixels by fixed colour ranges and finds how far a picture moved by trying out shifts.
 * Both shift functions share one brute-force search and differ in the region, the range of shifts
 * and the way two pixels are compared. Cost grows with the region times the number of shifts
 * tried, so callers keep both small where they can.
 */
#include "support/pictures.h"

#include <cstdlib>
#include <limits>

namespace {
struct Region {
    int x0, y0, x1, y1;
};

int colourDifference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool isBackdrop(Rgb colour) {
    return isSky(colour) || isCloud(colour);
}

// Colours, except that any two backdrop pixels match and a backdrop pixel never matches terrain.
int terrainDifference(Rgb a, Rgb b) {
    // 765 is the most colourDifference can return, so terrain against backdrop costs as much as
    // black against white.
    constexpr int mismatch = 3 * 255;
    if (isBackdrop(a) || isBackdrop(b)) {
        return isBackdrop(a) == isBackdrop(b) ? 0 : mismatch;
    }
    return colourDifference(a, b);
}

// The shift that makes `after` look most like `before` over the region, by the mean difference
// of every other pixel; columns [skipX0, skipX1) take no part.
template <class Difference>
PictureShift bestShift(const Screenshot& before, const Screenshot& after, Region region,
                       PictureShift most, int skipX0, int skipX1, Difference difference) {
    auto skipped = [&](int x) { return x >= skipX0 && x < skipX1; };
    PictureShift best{0, 0};
    double bestCost = std::numeric_limits<double>::max();
    for (int dy = -most.dy; dy <= most.dy; ++dy) {
        for (int dx = -most.dx; dx <= most.dx; ++dx) {
            long cost = 0, count = 0;
            for (int y = region.y0; y < region.y1; y += 2) {
                for (int x = region.x0; x < region.x1; x += 2) {
                    const int sx = x + dx, sy = y + dy;
                    // A pair is dropped when either end lies in the skipped columns, or when the
                    // shifted end falls outside the second picture.
                    if (sx < 0 || sy < 0 || sx >= after.width || sy >= after.height || skipped(x) ||
                        skipped(sx)) {
                        continue;
                    }
                    cost += difference(before.at(x, y), after.at(sx, sy));
                    ++count;
                }
            }
            // The mean is compared, not the sum, because shifts can lose different numbers of
            // pairs. A shift with no pairs gets the best cost so far and cannot win the strict
            // comparison below; ties go to the shift tried first.
            const double mean = count == 0 ? bestCost : static_cast<double>(cost) / count;
            if (mean < bestCost) {
                bestCost = mean;
                best = {dx, dy};
            }
        }
    }
    return best;
}
} // namespace

bool isSky(Rgb colour) {
    // The tolerance absorbs rounding: 0.7 * 255 is 178.5, which may be stored as 178 or 179.
    return std::abs(colour.r - 89) <= 1 && std::abs(colour.g - 178) <= 1 &&
           std::abs(colour.b - 255) <= 1;
}

bool isCloud(Rgb colour) {
    return colour.r >= 175 && colour.g >= 200 && colour.b >= 235;
}

double drawnShare(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    long drawn = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            drawn += isSky(shot.at(x, y)) ? 0 : 1;
            ++all;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(drawn) / all;
}

int horizontalShift(const Screenshot& before, const Screenshot& after, int y0, int y1, int maxShift,
                    int skipX0, int skipX1) {
    // The region is inset by maxShift so no shift leaves the picture: at width 800 and maxShift
    // 40, x stays within 40 to 759 and x + dx within 0 to 799.
    return bestShift(before, after, {maxShift, y0, before.width - maxShift, y1}, {maxShift, 0},
                     skipX0, skipX1, colourDifference)
        .dx;
}

PictureShift terrainShift(const Screenshot& before, const Screenshot& after, int x0, int x1, int y0,
                          int y1, PictureShift most) {
    return bestShift(before, after, {x0, y0, x1, y1}, most, 0, 0, terrainDifference);
}

#include "support/pictures.h"

#include <cstdlib>
#include <limits>

namespace {
int difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
} // namespace

bool isSky(Rgb colour) {
    return std::abs(colour.r - 89) <= 1 && std::abs(colour.g - 178) <= 1 &&
           std::abs(colour.b - 255) <= 1;
}

bool isCloud(Rgb colour) {
    return colour.r > 200 && colour.g > 200 && colour.b > 200;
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
    int best = 0;
    double bestCost = std::numeric_limits<double>::max();
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        long cost = 0, count = 0;
        for (int y = y0; y < y1; y += 2) {
            for (int x = maxShift; x < before.width - maxShift; x += 2) {
                if ((x >= skipX0 && x < skipX1) || (x + shift >= skipX0 && x + shift < skipX1)) {
                    continue;
                }
                cost += difference(before.at(x, y), after.at(x + shift, y));
                ++count;
            }
        }
        double mean = count == 0 ? bestCost : static_cast<double>(cost) / count;
        if (mean < bestCost) {
            bestCost = mean;
            best = shift;
        }
    }
    return best;
}

int verticalShift(const Screenshot& before, const Screenshot& after, int x0, int x1, int y0, int y1,
                  int maxShift) {
    int best = 0;
    double bestCost = std::numeric_limits<double>::max();
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        long cost = 0, count = 0;
        for (int y = y0; y < y1; y += 2) {
            if (y + shift < 0 || y + shift >= after.height) {
                continue;
            }
            for (int x = x0; x < x1; x += 2) {
                cost += difference(before.at(x, y), after.at(x, y + shift));
                ++count;
            }
        }
        double mean = count == 0 ? bestCost : static_cast<double>(cost) / count;
        if (mean < bestCost) {
            bestCost = mean;
            best = shift;
        }
    }
    return best;
}

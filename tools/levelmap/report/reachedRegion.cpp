#include "reachedRegion.h"

#include <algorithm>
#include <cmath>

ReachedRegion::ReachedRegion(const LevelCells& cells)
    : rows(cells.rows()), columns(cells.columns()), spacing(cells.spacing()),
      cells(static_cast<size_t>(cells.rows()) * cells.columns(), false) {}

void ReachedRegion::cover(const c2AABB& body) {
    // A box's far faces only touch the cells beyond them; the clamps keep a box far outside the
    // grid from turning into an index out of range.
    const auto first = [](float from, float size, int count) {
        return static_cast<int>(
            std::clamp(std::floor(from / size), 0.0f, static_cast<float>(count)));
    };
    const auto last = [](float to, float size, int count) {
        return static_cast<int>(
            std::clamp(std::ceil(to / size) - 1.0f, -1.0f, static_cast<float>(count - 1)));
    };
    const int lastRow = last(body.max.y, spacing.y, rows);
    const int lastColumn = last(body.max.x, spacing.x, columns);
    for (int row = first(body.min.y, spacing.y, rows); row <= lastRow; ++row) {
        for (int column = first(body.min.x, spacing.x, columns); column <= lastColumn; ++column) {
            cells[static_cast<size_t>(row) * columns + column] = true;
        }
    }
}

bool ReachedRegion::reached(int row, int column) const {
    return row >= 0 && column >= 0 && row < rows && column < columns &&
           cells[static_cast<size_t>(row) * columns + column];
}

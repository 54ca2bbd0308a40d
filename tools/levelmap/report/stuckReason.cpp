#include "stuckReason.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr int columnsAhead = 6;    // columns past the box's leading face that are read
constexpr float tolerance = 0.5f;  // px by which faces may miss each other and still meet
constexpr float widestPitRuns = 4; // a pit's near side is looked for this many running jumps back

class CellsAhead {
public:
    CellsAhead(const LevelCells& cells, int direction, JumpReach reach)
        : cells(cells), direction(direction), reach(reach) {}

    // The top of the nearest block below the box, or its feet when there is none.
    float groundUnder(const c2AABB& body) const {
        const int first = cells.columnAt(body.min.x), last = cells.columnAt(body.max.x - tolerance);
        for (int row = cells.rowAt(body.max.y - tolerance) + 1; row < cells.rows(); ++row) {
            for (int column = first; column <= last; ++column) {
                if (cells.solid(row, column)) {
                    return cells.top(row);
                }
            }
        }
        return body.max.y;
    }

    std::string explain(const c2AABB& body) const {
        float floor = groundUnder(body);
        const float lead = direction > 0 ? body.max.x : body.min.x;
        const int firstColumn = cells.columnAt(lead + direction * tolerance);
        for (int step = 0; step < columnsAhead; ++step) {
            const int column = firstColumn + direction * step;
            const int feetRow = cells.rowAt(floor - tolerance);
            if (cells.solid(feetRow, column)) {
                const int topRow = topOfRun(feetRow, column);
                const float stepTop = cells.top(topRow);
                if (floor - stepTop > reach.jumpHeight + tolerance) {
                    const std::string gap = gapBefore(column, stepTop);
                    return gap.empty() ? stepText(topRow, column, floor - stepTop) : gap;
                }
                const std::string ceiling = ceilingOver(topRow - 1, column, stepTop);
                if (!ceiling.empty()) {
                    return ceiling;
                }
                floor = stepTop;
                continue;
            }
            const std::string ceiling = ceilingOver(feetRow, column, floor);
            if (!ceiling.empty()) {
                return ceiling;
            }
            const int floorRow = firstSolidBelow(feetRow, column);
            if (floorRow >= cells.rows() || cells.top(floorRow) - floor > reach.jumpHeight) {
                return gapFrom(column, floor);
            }
            floor = cells.top(floorRow);
        }
        return "";
    }

private:
    int topOfRun(int row, int column) const {
        while (cells.solid(row - 1, column)) {
            --row;
        }
        return row;
    }
    int firstSolidBelow(int row, int column) const {
        while (row < cells.rows() && !cells.solid(row, column)) {
            ++row;
        }
        return row;
    }
    // The nearest block over the open cell (row, column), when it leaves less room than the box
    // needs above floor.
    std::string ceilingOver(int row, int column, float floor) const {
        while (row >= 0 && !cells.solid(row, column)) {
            --row;
        }
        if (row < 0) {
            return "";
        }
        const float room = floor - cells.bottom(row);
        if (room >= reach.bodyHeight - tolerance) {
            return "";
        }
        std::ostringstream text;
        text << "a ceiling at " << cellName(row, column) << " leaves " << room
             << " px, too low for the " << reach.bodyHeight << " px box";
        return text.str();
    }
    std::string stepText(int row, int column, float rise) const {
        std::ostringstream text;
        text << "a step at " << cellName(row, column) << " rises " << rise << " px, higher than a "
             << reach.jumpHeight << " px jump";
        return text.str();
    }
    // Whether the column's highest block top between top and one jump below it is there.
    bool rimAt(int column, float top) const {
        for (int row = cells.rowAt(top + tolerance); cells.top(row) <= top + reach.jumpHeight;
             ++row) {
            if (cells.solid(row, column) && !cells.solid(row - 1, column)) {
                return true;
            }
        }
        return false;
    }
    // A gap between the near side, the last column behind farColumn with a top a jump could
    // reach farTop from, and the far side.
    std::string gapBefore(int farColumn, float farTop) const {
        const int widest = static_cast<int>(widestPitRuns * reach.runningJump / cells.spacing().x);
        for (int back = 1; back <= widest; ++back) {
            const int column = farColumn - direction * back;
            if (column < 0 || column >= cells.columns()) {
                return "";
            }
            if (rimAt(column, farTop)) {
                return gapText(column, farColumn, cells.rowAt(farTop + tolerance));
            }
        }
        return "";
    }
    // A gap that the open column open lies in, the box standing on a floor at the given height:
    // from the last column behind it with that floor to the first one ahead with a top a jump
    // can reach.
    std::string gapFrom(int open, float floor) const {
        const int floorRow = cells.rowAt(floor + tolerance);
        int near = open - direction;
        for (int back = 0; back < columnsAhead && !cells.solid(floorRow, near); ++back) {
            near -= direction;
        }
        for (int column = open; column >= 0 && column < cells.columns(); column += direction) {
            if (rimAt(column, floor - reach.jumpHeight)) {
                return gapText(near, column, floorRow);
            }
        }
        return "";
    }
    std::string gapText(int nearColumn, int farColumn, int row) const {
        const float width = direction > 0 ? cells.left(farColumn) - cells.right(nearColumn)
                                          : cells.left(nearColumn) - cells.right(farColumn);
        if (width <= reach.runningJump) {
            return "";
        }
        const int from = std::min(nearColumn, farColumn) + 1,
                  to = std::max(nearColumn, farColumn) - 1;
        std::ostringstream text;
        text << "a gap from " << cellName(row, from) << " to column " << to + 1 << " is " << width
             << " px wide, wider than a running jump (" << reach.runningJump << " px)";
        return text.str();
    }

    const LevelCells& cells;
    int direction;
    JumpReach reach;
};
} // namespace

std::string cellName(int row, int column) {
    return "line " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

std::string whyStuck(const LevelCells& cells, const c2AABB& body, int direction, JumpReach reach) {
    return CellsAhead(cells, direction, reach).explain(body);
}

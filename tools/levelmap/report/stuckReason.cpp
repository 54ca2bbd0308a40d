#include "stuckReason.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr int columnsAhead = 8;    // columns read past the box's leading face, and past a gap
constexpr float tolerance = 0.5f;  // px by which faces may miss each other and still meet
constexpr float widestPitRuns = 4; // a pit's near side is looked for this many running jumps back

// The top of a run of blocks a jump can get onto, when there is one.
struct Rim {
    bool found = false;
    int column = 0, row = 0;
    float top = 0.0f;
};

// Walks the cells ahead of the box as the player would go on toward the end: along the floor, up
// the steps a jump reaches and down those it can climb back, and across the gaps a running jump
// clears, until a ceiling, a step or a gap stops it.
class CellsAhead {
public:
    CellsAhead(const LevelCells& cells, int direction, JumpReach reach,
               const ReachedRegion* reached)
        : cells(cells), direction(direction), reach(reach), reached(reached) {}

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

    std::string explain(const c2AABB& body) {
        float floor = groundUnder(body);
        const float lead = direction > 0 ? body.max.x : body.min.x;
        int column = cells.columnAt(lead + direction * tolerance);
        for (int left = columnsAhead; left > 0; --left, column += direction) {
            if (column < 0 || column >= cells.columns()) {
                return lowGapCeiling;
            }
            const int feetRow = cells.rowAt(floor - tolerance);
            if (cells.solid(feetRow, column)) {
                const int topRow = topOfRun(feetRow, column);
                const float stepTop = cells.top(topRow);
                const std::string why = stepInTheWay(topRow, column, floor);
                if (!why.empty()) {
                    return why;
                }
                floor = stepTop;
                continue;
            }
            const std::string ceiling = ceilingOver(feetRow, column, floor);
            if (!ceiling.empty()) {
                return ceiling;
            }
            const int floorRow = firstSolidBelow(feetRow, column);
            if (floorRow < cells.rows() && cells.top(floorRow) - floor <= reach.jumpHeight) {
                floor = cells.top(floorRow);
                continue;
            }
            const Rim far = farSideFrom(column, floor);
            if (!far.found) {
                return lowGapCeiling;
            }
            const int near = nearSideBefore(column, floor);
            if (gapWidth(near, far.column) > reach.runningJump) {
                return gapText(near, far.column, cells.rowAt(floor + tolerance));
            }
            noteCeilingOverGap(near, far.column, floor);
            // A running jump clears the gap: the way goes on from its far side, a step up onto it
            // or a wall that stops it.
            column = far.column - direction;
            left = columnsAhead + 1;
        }
        return lowGapCeiling;
    }

private:
    // Why the step whose top cell is (topRow, column) stops a box standing on floor just before
    // it, or an empty text when the box gets onto it.
    std::string stepInTheWay(int topRow, int column, float floor) {
        const float stepTop = cells.top(topRow);
        float from = floor;
        if (floor - stepTop > reach.jumpHeight + tolerance) {
            // Too high from here; from a pit, the jump that counts starts on its near side.
            const Rim rim = nearSideOfPit(column, stepTop, floor);
            if (!rim.found) {
                return stepText(topRow, column, floor - stepTop);
            }
            if (gapWidth(rim.column, column) > reach.runningJump) {
                return gapText(rim.column, column, rim.row);
            }
            if (rim.top - stepTop > reach.jumpHeight + tolerance) {
                return stepText(topRow, column, rim.top - stepTop);
            }
            from = rim.top;
            noteCeilingOverGap(rim.column, column, from);
        }
        const std::string ceiling = ceilingOver(topRow - 1, column, stepTop);
        return ceiling.empty() ? ceilingOverJump(topRow, column, from) : ceiling;
    }

    // A ceiling over the gap between the columns near and far that leaves less room above floor
    // than a running jump's arc and the box need is kept, as the reason when nothing further on
    // stops the box: the jump may clear the gap even so, when the gap is narrow.
    void noteCeilingOverGap(int near, int far, float floor) {
        int lowestRow = -1, lowestColumn = 0;
        for (int column = near + direction; column != far; column += direction) {
            int row = cells.rowAt(floor - tolerance);
            while (row >= 0 && !cells.solid(row, column)) {
                --row;
            }
            if (row > lowestRow) {
                lowestRow = row;
                lowestColumn = column;
            }
        }
        if (!lowGapCeiling.empty() || lowestRow < 0) {
            return;
        }
        const float room = floor - cells.bottom(lowestRow);
        if (room >= reach.jumpHeight + reach.bodyHeight - tolerance) {
            return;
        }
        std::ostringstream text;
        text << "a ceiling at " << cellName(lowestRow, lowestColumn) << " leaves " << room
             << " px over the gap from " << gapCells(near, far, cells.rowAt(floor + tolerance))
             << ", too low for a running jump's " << reach.jumpHeight << " px rise and the "
             << reach.bodyHeight << " px box";
        lowGapCeiling = text.str();
    }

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
    // The lowest block over the cells the box still stands under as its leading face gets over
    // the step at (topRow, column), when it leaves less room above the step's top than the box
    // needs: a jump from floor bumps into it before the feet clear the step.
    std::string ceilingOverJump(int topRow, int column, float floor) const {
        const float stepTop = cells.top(topRow);
        const float face = direction > 0 ? cells.left(column) : cells.right(column);
        const int last = cells.columnAt(face - direction * (reach.bodyWidth - tolerance));
        int lowestRow = -1, lowestColumn = 0;
        for (int behind = column - direction; behind != last - direction; behind -= direction) {
            int row = topRow - 1;
            if (cells.solid(row, behind)) {
                continue;
            }
            while (row >= 0 && !cells.solid(row, behind)) {
                --row;
            }
            if (row > lowestRow) {
                lowestRow = row;
                lowestColumn = behind;
            }
        }
        if (lowestRow < 0 || stepTop - cells.bottom(lowestRow) >= reach.bodyHeight - tolerance) {
            return "";
        }
        std::ostringstream text;
        text << "a ceiling at " << cellName(lowestRow, lowestColumn) << " leaves "
             << floor - cells.bottom(lowestRow) << " px over the jump onto the step at "
             << cellName(topRow, column) << ", too low for its " << floor - stepTop
             << " px rise and the " << reach.bodyHeight << " px box";
        return text.str();
    }
    std::string stepText(int row, int column, float rise) const {
        std::ostringstream text;
        text << "a step at " << cellName(row, column) << " rises " << rise << " px, higher than a "
             << reach.jumpHeight << " px jump";
        return text.str();
    }
    // The column's highest block top between top and one jump below it, when there is one; with
    // stoodOn, only one the player's box was seen standing over.
    Rim rimAt(int column, float top, bool stoodOn = false) const {
        for (int row = std::max(0, cells.rowAt(top + tolerance));
             row < cells.rows() && cells.top(row) <= top + reach.jumpHeight; ++row) {
            if (cells.solid(row, column) && !cells.solid(row - 1, column) &&
                (!stoodOn || wasOver(row, column))) {
                return {true, column, row, cells.top(row)};
            }
        }
        return {};
    }
    // Whether the player's box got over the block top at (row, column), standing or passing.
    bool wasOver(int row, int column) const {
        return reached == nullptr || reached->reached(row - 1, column) ||
               reached->reached(row - 2, column);
    }
    int widestPit() const {
        return static_cast<int>(widestPitRuns * reach.runningJump / cells.spacing().x);
    }
    // The near side of a pit whose far side is the step at column, for a box standing on floor
    // at the pit's bottom: the last column behind the step with a top a jump reaches stepTop
    // from, or else the pit's near wall, when it is lower than the step, a running jump away
    // from it and too high for the box to climb back onto.
    Rim nearSideOfPit(int column, float stepTop, float floor) const {
        // A jump starts where the player got to: a top no way reached is no place to jump from.
        for (int back = 1; back <= widestPit(); ++back) {
            const Rim rim = rimAt(column - direction * back, stepTop, true);
            if (rim.found) {
                return rim;
            }
        }
        const int feetRow = cells.rowAt(floor - tolerance);
        for (int back = 1; back <= widestPit(); ++back) {
            const int behind = column - direction * back;
            if (cells.solid(feetRow, behind)) {
                const int row = topOfRun(feetRow, behind);
                const Rim wall{true, behind, row, cells.top(row)};
                const bool pit = floor - wall.top > reach.jumpHeight + tolerance &&
                                 wall.top > stepTop &&
                                 gapWidth(behind, column) <= reach.runningJump;
                return pit ? wall : Rim();
            }
        }
        return {};
    }
    // The last column behind the open column open that holds the floor the box stands on.
    int nearSideBefore(int open, float floor) const {
        const int floorRow = cells.rowAt(floor + tolerance);
        int near = open - direction;
        for (int back = 0; back < columnsAhead && !cells.solid(floorRow, near); ++back) {
            near -= direction;
        }
        return near;
    }
    // The far side of the gap that the open column open lies in, the box standing on a floor at
    // the given height: the first column ahead with a top a jump can reach, or with a wall that
    // rises higher than that.
    Rim farSideFrom(int open, float floor) const {
        const int feetRow = cells.rowAt(floor - tolerance);
        for (int column = open; column >= 0 && column < cells.columns(); column += direction) {
            const Rim rim = rimAt(column, floor - reach.jumpHeight);
            if (rim.found) {
                return rim;
            }
            if (cells.solid(feetRow, column)) {
                const int row = topOfRun(feetRow, column);
                return {true, column, row, cells.top(row)};
            }
        }
        return {};
    }
    float gapWidth(int nearColumn, int farColumn) const {
        return direction > 0 ? cells.left(farColumn) - cells.right(nearColumn)
                             : cells.left(nearColumn) - cells.right(farColumn);
    }
    // "x 40, y 53 (line 54, column 41) to x 44 (column 45)": the open columns between two sides.
    std::string gapCells(int nearColumn, int farColumn, int row) const {
        const int from = std::min(nearColumn, farColumn) + 1,
                  to = std::max(nearColumn, farColumn) - 1;
        return cellName(row, from) + " to x " + std::to_string(to) + " (column " +
               std::to_string(to + 1) + ")";
    }
    std::string gapText(int nearColumn, int farColumn, int row) const {
        std::ostringstream text;
        text << "a gap from " << gapCells(nearColumn, farColumn, row) << " is "
             << gapWidth(nearColumn, farColumn) << " px wide, wider than a running jump ("
             << reach.runningJump << " px)";
        return text.str();
    }

    const LevelCells& cells;
    int direction;
    JumpReach reach;
    const ReachedRegion* reached; // the cells the search's box covered, or none to go by
    std::string lowGapCeiling;    // a ceiling over a gap crossed on the way, or an empty text
};
} // namespace

std::string whyStuck(const LevelCells& cells, const c2AABB& body, int direction, JumpReach reach,
                     const ReachedRegion* reached) {
    return CellsAhead(cells, direction, reach, reached).explain(body);
}

#include "wayToEnd.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// How much more than the game gives a jump is allowed, so that no way the game has is missed. A
// box's corner can land on a top a little above the jump's height: the collision pass pushes it up
// where it went into the block less deep than across, and a sub-move goes at most 16 px across.
constexpr float extraRise = 17.0f;    // px
constexpr float dropPerColumn = 1.0f; // rows of drop that carry a fall one more column
constexpr int dropReaches = 2;        // running jumps' reach a fall adds at most
} // namespace

float WayToEnd::unreachable() {
    return std::numeric_limits<float>::max() / 4;
}

WayToEnd::WayToEnd(const LevelCells& cells, JumpReach reach, float endFace, float endReach,
                   int direction)
    : cells(cells), jump(reach),
      reachColumns(static_cast<int>(std::ceil(reach.runningJump / cells.spacing().x))),
      byColumn(static_cast<size_t>(std::max(0, cells.columns()))),
      solidAbove(static_cast<size_t>(std::max(0, cells.columns()))) {
    for (int column = 0; column < cells.columns(); ++column) {
        std::vector<int>& above = solidAbove[static_cast<size_t>(column)];
        above.assign(static_cast<size_t>(cells.rows()) + 1, 0);
        for (int row = 0; row < cells.rows(); ++row) {
            above[static_cast<size_t>(row) + 1] =
                above[static_cast<size_t>(row)] + (cells.solid(row, column) ? 1 : 0);
            if (row + 1 < cells.rows() && !cells.solid(row, column) &&
                cells.solid(row + 1, column)) {
                byColumn[static_cast<size_t>(column)].push_back(static_cast<int>(places.size()));
                places.push_back({row, column, unreachable()});
            }
        }
    }
    std::vector<int> ends;
    for (size_t at = 0; at < places.size(); ++at) {
        const Place& place = places[at];
        const bool there = direction > 0
                               ? cells.right(place.column) + jump.bodyWidth >= endFace - endReach
                               : cells.left(place.column) - jump.bodyWidth <= endFace + endReach;
        if (there) {
            ends.push_back(static_cast<int>(at));
        }
    }
    wayTo(ends);
}

// From the places at the goals backwards: each place takes the least way through a place it may
// get to.
void WayToEnd::wayTo(const std::vector<int>& goals) {
    for (Place& place : places) {
        place.toGo = unreachable();
    }
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (const int goal : goals) {
        places[static_cast<size_t>(goal)].toGo = 0.0f;
        open.push({0.0f, goal});
    }
    const float pitch = cells.spacing().x;
    const int widest = (1 + dropReaches) * reachColumns;
    while (!open.empty()) {
        const auto [toGo, at] = open.top();
        open.pop();
        const Place to = places[static_cast<size_t>(at)];
        if (toGo > to.toGo) {
            continue;
        }
        for (int column = std::max(0, to.column - widest);
             column <= std::min(cells.columns() - 1, to.column + widest); ++column) {
            for (const int from : byColumn[static_cast<size_t>(column)]) {
                Place& place = places[static_cast<size_t>(from)];
                const float through =
                    toGo + static_cast<float>(std::abs(column - to.column)) * pitch;
                if (through < place.toGo &&
                    mayGetTo(column, cells.top(place.row + 1), jump.jumpHeight, to)) {
                    place.toGo = through;
                    open.push({through, from});
                }
            }
        }
    }
}

bool WayToEnd::aimShortOfTheEnd(const c2AABB& start, int direction) {
    // The places the start may get to, spreading out from the one it stands on.
    const int feetRow = cells.rowAt(start.max.y - 0.5f);
    std::vector<int> spreading;
    for (int column = std::max(0, cells.columnAt(start.min.x));
         column <= std::min(cells.columns() - 1, cells.columnAt(start.max.x)); ++column) {
        for (const int at : byColumn[static_cast<size_t>(column)]) {
            if (places[static_cast<size_t>(at)].row == feetRow) {
                spreading.push_back(at);
            }
        }
    }
    if (spreading.empty()) {
        return false;
    }
    const std::vector<int> starts = spreading;
    const int widest = (1 + dropReaches) * reachColumns;
    // Out from the start, and back to it: a place on both sides of that is one the player can
    // get to and leave again, as a pit's floor under walls too high is not.
    const auto spread = [&](std::vector<int> open, bool forward) {
        std::vector<bool> reached(places.size(), false);
        for (const int at : open) {
            reached[static_cast<size_t>(at)] = true;
        }
        while (!open.empty()) {
            const Place here = places[static_cast<size_t>(open.back())];
            open.pop_back();
            for (int column = std::max(0, here.column - widest);
                 column <= std::min(cells.columns() - 1, here.column + widest); ++column) {
                for (const int at : byColumn[static_cast<size_t>(column)]) {
                    const Place& there = places[static_cast<size_t>(at)];
                    const bool way = forward ? mayGetTo(here.column, cells.top(here.row + 1),
                                                        jump.jumpHeight, there)
                                             : mayGetTo(there.column, cells.top(there.row + 1),
                                                        jump.jumpHeight, here);
                    if (!reached[static_cast<size_t>(at)] && way) {
                        reached[static_cast<size_t>(at)] = true;
                        open.push_back(at);
                    }
                }
            }
        }
        return reached;
    };
    const std::vector<bool> out = spread(starts, true), back = spread(starts, false);
    int farthest = starts.front();
    for (size_t at = 0; at < places.size(); ++at) {
        const int column = places[at].column, best = places[static_cast<size_t>(farthest)].column;
        if (out[at] && back[at] && (direction > 0 ? column > best : column < best)) {
            farthest = static_cast<int>(at);
        }
    }
    wayTo({farthest});
    return true;
}

bool WayToEnd::filled(int column, int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, cells.rows() - 1);
    if (first > last) {
        return false;
    }
    const std::vector<int>& above = solidAbove[static_cast<size_t>(column)];
    return above[static_cast<size_t>(last) + 1] - above[static_cast<size_t>(first)] ==
           last - first + 1;
}

bool WayToEnd::mayGetTo(int from, float feet, float rise, const Place& place) const {
    const float top = cells.top(place.row + 1);
    if (feet - top > rise + extraRise) {
        return false;
    }
    const float drop = std::max(0.0f, top - feet) / cells.spacing().y;
    const int away = std::abs(place.column - from);
    if (away > reachColumns +
                   std::min(dropReaches * reachColumns, static_cast<int>(drop / dropPerColumn))) {
        return false;
    }
    // The box passes each column on the way somewhere between the jump's top and the lower of
    // its two ends; a column solid over all of that stops it.
    const int highest = cells.rowAt(std::min(feet, top) - rise - extraRise);
    const int lowest = cells.rowAt(std::max(feet, top) - 0.5f);
    const int step = place.column > from ? 1 : -1;
    for (int column = from + step; column * step < place.column * step; column += step) {
        if (filled(column, highest, lowest)) {
            return false;
        }
    }
    return true;
}

float WayToEnd::distance(const c2AABB& body, bool standing, float rise) const {
    const float feetX = (body.min.x + body.max.x) / 2;
    const int here = std::clamp(cells.columnAt(feetX), 0, std::max(0, cells.columns() - 1));
    float best = unreachable();
    if (cells.columns() == 0) {
        return best;
    }
    if (standing) {
        // On a block top the way on is that place's: the one under the box nearest its middle.
        const int feetRow = cells.rowAt(body.max.y - 0.5f);
        const int first = std::max(0, cells.columnAt(body.min.x));
        const int last = std::min(cells.columns() - 1, cells.columnAt(body.max.x));
        for (int column = first; column <= last; ++column) {
            for (const int at : byColumn[static_cast<size_t>(column)]) {
                const Place& place = places[static_cast<size_t>(at)];
                if (place.row == feetRow && place.toGo < unreachable()) {
                    best = std::min(best, place.toGo + std::fabs(cells.left(column) +
                                                                 cells.spacing().x / 2 - feetX));
                }
            }
        }
        return best;
    }
    const int widest = (1 + dropReaches) * reachColumns;
    for (int column = std::max(0, here - widest);
         column <= std::min(cells.columns() - 1, here + widest); ++column) {
        const float across = std::fabs(cells.left(column) + cells.spacing().x / 2 - feetX);
        for (const int at : byColumn[static_cast<size_t>(column)]) {
            const Place& place = places[static_cast<size_t>(at)];
            if (place.toGo + across < best && mayGetTo(here, body.max.y, rise, place)) {
                best = place.toGo + across;
            }
        }
    }
    return best;
}

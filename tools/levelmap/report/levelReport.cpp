#include "levelReport.h"

#include "actorMotion.h"
#include "enemy.h"
#include "level/levelFile.h"
#include "levelCells.h"
#include "levelGeometry.h"
#include "player.h"
#include "reachSearch.h"
#include "sceneStart.h"
#include "stuckReason.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
ReportLine sizeLine(const TileGrid& grid, const World& world) {
    std::ostringstream text;
    const size_t columns = grid.front().size();
    text << grid.size() << " rows, " << columns << " columns, " << world.objects.size()
         << " blocks";
    const int ragged = firstRaggedRow(grid);
    if (ragged >= 0) {
        const size_t codes = grid[static_cast<size_t>(ragged)].size();
        text << "; but " << rowName(ragged) << " has " << codes << (codes == 1 ? " code" : " codes")
             << ", not " << columns
             << (codes < columns ? ": the game reads the rest of it as empty space"
                                 : ": the game drops the codes past the first line's width");
    } else if (world.objects.empty()) {
        text << "; a level needs blocks to stand on";
    }
    return {ragged < 0 && !world.objects.empty(), text.str()};
}

// The cell of the block under the box's feet nearest the middle of its width, at row.
int columnUnder(const LevelCells& cells, const c2AABB& body, int row) {
    const int middle = cells.columnAt((body.min.x + body.max.x) / 2);
    const int first = cells.columnAt(body.min.x), last = cells.columnAt(body.max.x);
    for (int away = 0; away <= last - first; ++away) {
        for (const int column : {middle - away, middle + away}) {
            if (column >= first && column <= last && cells.solid(row, column)) {
                return column;
            }
        }
    }
    return middle;
}

ReportLine groundLine(const std::vector<c2AABB>& blocks, const c2AABB& start,
                      const LevelCells& cells) {
    std::ostringstream text;
    text << "ground under the start: ";
    if (overlapsAnyBlock(blocks, start)) {
        text << "none, the player starts inside a block";
        return {false, text.str()};
    }
    const Ground ground = groundUnder(blocks, start);
    if (!ground.found) {
        text << "none, nothing below the player's start (world x " << start.min.x << " to "
             << start.max.x << ") to land on";
        return {false, text.str()};
    }
    const int row = cells.rowAt(ground.top + 0.5f);
    text << "the top of " << cellName(row, columnUnder(cells, start, row)) << ", world y "
         << ground.top << ", " << ground.top - start.max.y << " px below the player's feet";
    return {true, text.str()};
}

ReportLine closedLine(const Enclosure& enclosure, JumpReach reach) {
    std::ostringstream text;
    text << "closed within reach: ";
    if (!enclosure.opening.empty()) {
        text << "no, " << enclosure.opening;
        return {false, text.str()};
    }
    text << "yes, no way out up to world y "
         << enclosure.highestStand - reach.jumpHeight - reach.bodyHeight << " (one "
         << reach.jumpHeight << " px jump and the " << reach.bodyHeight
         << " px box above the highest place to stand, world y " << enclosure.highestStand << ")";
    return {true, text.str()};
}

// "x 29, y 52 (line 53, column 30), feet at world x 996, y 1696": the cell the feet are in,
// inside the grid.
std::string placeOf(const LevelCells& cells, const c2AABB& body) {
    const float feetX = (body.min.x + body.max.x) / 2;
    const auto inside = [](int cell, int count) { return std::clamp(cell, 0, count - 1); };
    std::ostringstream text;
    text << cellName(inside(cells.rowAt(body.max.y - 0.5f), cells.rows()),
                     inside(cells.columnAt(feetX), cells.columns()))
         << ", feet at world x " << feetX << ", y " << body.max.y;
    return text.str();
}

ReportLine searchLine(World& world, const ReachLimits& limits, JumpReach reach, float frameTime,
                      LevelReport& report) {
    Player player(SceneStart::playerStart, SceneStart::playerSize);
    Enemy enemy(SceneStart::enemyStart, SceneStart::enemySize);
    ReachSearch search(world, limits, frameTime);
    const bool reached = search.land(player, enemy) && search.reachEnd(player, enemy, +1) &&
                         search.reachEnd(player, enemy, -1);
    report.reached = search.reached();
    report.stuck = search.stuck();
    std::ostringstream text;
    text << "play-through search at " << frameTimeText(frameTime) << " frames: ";
    if (reached) {
        text << "reaches the right end and then the left end";
        return {true, text.str()};
    }
    text << "fails, " << search.fault();
    const StuckPlace& stuck = search.stuck();
    const LevelCells cells(world);
    if (stuck.towardEnd == 0) {
        text << "; there: " << placeOf(cells, stuck.body);
        return {false, text.str()};
    }
    text << "; nearest it gets: " << placeOf(cells, stuck.body);
    const std::string why = whyStuck(cells, stuck.body, stuck.towardEnd, reach);
    if (!why.empty()) {
        text << ", where " << why;
    }
    return {false, text.str()};
}
} // namespace

bool LevelReport::allHold() const {
    return std::all_of(lines.begin(), lines.end(),
                       [](const ReportLine& line) { return line.holds; });
}

std::string frameTimeText(float frameTime) {
    const float perSecond = 1.0f / frameTime;
    std::ostringstream text;
    if (std::fabs(perSecond - std::round(perSecond)) < 1e-3f) {
        text << "1/" << std::lround(perSecond) << " s";
    } else {
        text << frameTime << " s";
    }
    return text.str();
}

LevelReport checkLevel(const TileGrid& grid, World& world, float frameTime,
                       const std::function<void(const ReportLine&)>& decided) {
    LevelReport report;
    const auto add = [&](const ReportLine& line) {
        report.lines.push_back(line);
        decided(line);
    };
    add(sizeLine(grid, world));
    if (world.objects.empty()) {
        return report;
    }
    const std::vector<c2AABB> blocks = blockBoxes(world);
    const Player player(SceneStart::playerStart, SceneStart::playerSize);
    const c2AABB start = insetBody(player.Position, player.Size);
    const JumpReach reach = jumpReachOf(player);
    add(groundLine(blocks, start, LevelCells(world)));

    const Enclosure enclosure = enclosureOf(blocks, start, groundUnder(blocks, start), reach);
    add(closedLine(enclosure, reach));

    add(searchLine(world, reachLimitsOf(blocks, enclosure, reach), reach, frameTime, report));
    return report;
}

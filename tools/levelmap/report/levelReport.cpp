/*
 * Judges a level step by step and hands each statement to the caller as it is added: size, ground
 * under the start, closure, then the play-through searches. Block boxes and jump reach give the
 * enclosure, which gives the limits the searches must stay within. The searches run in parallel,
 * and their results are gathered in frame-time order and grouped by how they ended. The first run
 * that failed, or else the first of all, also leaves its region and stuck place in the report. A
 * level without blocks gets its size line alone.
 */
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
#include <functional>
#include <future>
#include <sstream>

namespace {
// The grid needs at least one row, as the first sets the width the others are compared with. A
// ragged row or a lack of blocks fails the line; with both, the text tells of the ragged row
// alone.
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
    // Looks outward from the middle, left before right: with the middle in column 5 and the box
    // over 4 to 6, the order is 5, 4, 6.
    for (int away = 0; away <= last - first; ++away) {
        for (const int column : {middle - away, middle + away}) {
            if (column >= first && column <= last && cells.solid(row, column)) {
                return column;
            }
        }
    }
    // No solid cell in that row under the box: the middle still gives the line a column to name.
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
    // The top lies on the border of two rows, so half a px further down, y growing downward, picks
    // the block's own row.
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
    // World y grows downward, so heights are subtracted: a highest stand at y 500 with a 100 px
    // jump and a 60 px box gives 340.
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
    // Standing feet lie on the border with the block below, so half a px up names the cell the
    // body is in. The clamp gives a box that has left the level a cell at the edge.
    text << cellName(inside(cells.rowAt(body.max.y - 0.5f), cells.rows()),
                     inside(cells.columnAt(feetX), cells.columns()))
         << ", feet at world x " << feetX << ", y " << body.max.y;
    return text.str();
}

// What one search found, at one frame time.
struct SearchRun {
    float frameTime;
    bool reached;
    std::string alike;   // runs that failed for the same reason have the same text here
    std::string outcome; // what the line says after the frame times
    ReachedRegion region;
    StuckPlace stuck;
};

// The search at frameTime on copies of the world and the actors. A frame swaps the blocks it
// may meet into its world's list, so each search needs a list of its own; the blocks themselves
// are only read, and the actors' sprite sheets only read from.
SearchRun searchAt(const World& world, const Player& startPlayer, const Enemy& startEnemy,
                   const ReachLimits& limits, JumpReach reach, float frameTime) {
    World own = world;
    Player player = startPlayer;
    Enemy enemy = startEnemy;
    ReachSearch search(own, limits, frameTime);
    SearchRun run{frameTime, false, "", "", ReachedRegion(), StuckPlace()};
    // Order matters: reachEnd writes back where it arrived, so the leftward run starts from the
    // right end. The first failure skips the rest, which leaves fault and stuck describing that
    // failure.
    run.reached = search.land(player, enemy) && search.reachEnd(player, enemy, +1) &&
                  search.reachEnd(player, enemy, -1);
    run.region = search.reached();
    run.stuck = search.stuck();
    if (run.reached) {
        run.outcome = "reaches the right end and then the left end";
        return run;
    }
    const LevelCells cells(own);
    const StuckPlace& stuck = search.stuck();
    const std::string why =
        stuck.towardEnd == 0 ? "" : whyStuck(cells, stuck.body, stuck.towardEnd, reach);
    // Without a reason to read, the fault is cut at its bracket, whose positions can differ from
    // run to run: "fell out of the level (feet at ..." becomes "fell out of the level". A fault
    // with no bracket is kept whole, as find then gives npos.
    run.alike = why.empty() ? search.fault().substr(0, search.fault().find(" (")) : why;
    std::ostringstream text;
    text << "fails, " << search.fault();
    if (stuck.towardEnd == 0) {
        text << "; there: " << placeOf(cells, stuck.body);
    } else {
        text << "; nearest it gets: " << placeOf(cells, stuck.body);
        if (!why.empty()) {
            text << ", where " << why;
        }
    }
    run.outcome = text.str();
    return run;
}

// The searches at every frame time, run at once; then their lines, one for the runs that ended
// alike.
std::vector<ReportLine> searchLines(const World& world, const ReachLimits& limits, JumpReach reach,
                                    const std::vector<float>& frameTimes, LevelReport& report) {
    // The threads hold references to these two, so they are declared before running: a std::async
    // future waits for its thread when destroyed, even if an exception ends this function early.
    const Player player(SceneStart::playerStart, SceneStart::playerSize);
    const Enemy enemy(SceneStart::enemyStart, SceneStart::enemySize);
    std::vector<std::future<SearchRun>> running;
    for (const float frameTime : frameTimes) {
        running.push_back(std::async(std::launch::async, searchAt, std::cref(world),
                                     std::cref(player), std::cref(enemy), limits, reach,
                                     frameTime));
    }
    std::vector<SearchRun> runs;
    for (std::future<SearchRun>& run : running) {
        // Taken in launch order, whichever finishes first, so runs[i] belongs to frameTimes[i].
        // get also rethrows what a search threw.
        runs.push_back(run.get());
    }
    const auto failed =
        std::find_if(runs.begin(), runs.end(), [](const SearchRun& run) { return !run.reached; });
    const SearchRun& shown = failed != runs.end() ? *failed : runs.front();
    report.reached = shown.region;
    report.stuck = shown.stuck;
    report.pictureFrameTime = shown.frameTime;

    std::vector<ReportLine> lines;
    std::vector<bool> told(runs.size(), false);
    // If 1/240 and 1/60 succeed while 1/144 and 1/30 fail alike, the first pass tells 1/240 and
    // 1/60, the second 1/144 and 1/30, and the last two are skipped as told. Successful runs have
    // an empty alike, so they share one line.
    for (size_t first = 0; first < runs.size(); ++first) {
        if (told[first]) {
            continue;
        }
        std::vector<float> alike;
        for (size_t other = first; other < runs.size(); ++other) {
            if (runs[other].reached == runs[first].reached &&
                runs[other].alike == runs[first].alike) {
                told[other] = true;
                alike.push_back(runs[other].frameTime);
            }
        }
        lines.push_back({runs[first].reached, "play-through search at " + frameTimesText(alike) +
                                                  " frames: " + runs[first].outcome});
    }
    return lines;
}

// "1/60" for a whole number of frames a second, "0.025" otherwise.
std::string frameTimeNumber(float frameTime) {
    const float perSecond = 1.0f / frameTime;
    std::ostringstream text;
    // The division may miss a whole number by rounding, hence the tolerance: 1/60 gives about 60
    // and prints as 1/60, while 0.03 gives about 33.33 and prints as it is.
    if (std::fabs(perSecond - std::round(perSecond)) < 1e-3f) {
        text << "1/" << std::lround(perSecond);
    } else {
        text << frameTime;
    }
    return text.str();
}
} // namespace

bool LevelReport::allHold() const {
    return std::all_of(lines.begin(), lines.end(),
                       [](const ReportLine& line) { return line.holds; });
}

std::string frameTimesText(const std::vector<float>& frameTimes) {
    std::string text;
    for (size_t at = 0; at < frameTimes.size(); ++at) {
        text += (at == 0                       ? ""
                 : at + 1 == frameTimes.size() ? " and "
                                               : ", ") +
                frameTimeNumber(frameTimes[at]);
    }
    return text + " s";
}

LevelReport checkLevel(const TileGrid& grid, const World& world,
                       const std::vector<float>& frameTimes,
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

    // A failed line does not end the check: the enclosure is worked out even if no ground was
    // found, and the searches run even if the level is open.
    const Enclosure enclosure = enclosureOf(blocks, start, groundUnder(blocks, start), reach);
    add(closedLine(enclosure, reach));

    // The searches' lines arrive together, after the slowest run; searchLines also fills in the
    // report's region, stuck place and picture frame time.
    for (const ReportLine& line :
         searchLines(world, reachLimitsOf(blocks, enclosure, reach), reach, frameTimes, report)) {
        add(line);
    }
    return report;
}

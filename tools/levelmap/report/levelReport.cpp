#include "levelReport.h"

#include "actorMotion.h"
#include "enemy.h"
#include "level/levelFile.h"
#include "levelCells.h"
#include "levelGeometry.h"
#include "player.h"
#include "reachSearch.h"
#include "routeReplay.h"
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
    size_t rate; // which of the frame times asked for it was searched around
    bool reached;
    std::string alike;   // runs that failed for the same reason have the same text here
    std::string outcome; // what the line says after the frame times
    ReachedRegion region;
    StuckPlace stuck;
    KeyRoute route;
    std::vector<size_t> legStarts;
    bool gaveUp = false; // stopped at its limit of work rather than having tried every way
};

// The actors as the game starts them, and what every search of one level shares.
struct SearchSetting {
    const World& world;
    const Player& player;
    const Enemy& enemy;
    ReachLimits limits;
    JumpReach reach;
};

// The search at frameTime on copies of the world and the actors. A frame swaps the blocks it
// may meet into its world's list, so each search needs a list of its own; the blocks themselves
// are only read, and the actors' sprite sheets only read from. A search that reaches both ends
// is only believed once its route, played again from the start, does.
SearchRun searchAt(const SearchSetting& setting, float frameTime, size_t rate, int expansions) {
    World own = setting.world;
    Player player = setting.player;
    Enemy enemy = setting.enemy;
    ReachSearch search(own, setting.limits, frameTime, expansions);
    SearchRun run{frameTime, rate, false, "", "", ReachedRegion(), StuckPlace(), {}, {}, false};
    run.reached = search.land(player, enemy) && search.reachEnd(player, enemy, +1) &&
                  search.reachEnd(player, enemy, -1);
    run.region = search.reached();
    run.stuck = search.stuck();
    run.route = search.route();
    run.legStarts = search.legStarts();
    if (run.reached) {
        if (replayRoute(setting.world, setting.player, setting.enemy, setting.limits, run.route,
                        run.legStarts, frameTime)
                .reachesEnds) {
            run.outcome = "reaches the right end and then the left end";
            return run;
        }
        run.reached = false;
        run.alike = run.outcome =
            "fails, the keys the search found do not take the player to both ends when played "
            "again";
        return run;
    }
    const LevelCells cells(own);
    const StuckPlace& stuck = search.stuck();
    const std::string why = stuck.towardEnd == 0 ? ""
                                                 : whyStuck(cells, stuck.body, stuck.towardEnd,
                                                            setting.reach, &search.reached());
    run.gaveUp = search.stop() == SearchStop::gaveUp;
    // Searches that gave up after different numbers of moves gave up alike.
    const std::string fault =
        run.gaveUp ? search.fault().substr(search.fault().find(": ") + 2) : search.fault();
    run.alike = why.empty() ? fault.substr(0, fault.find(" (")) : why;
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

// Where a rate's route was found at one frame time, its keys played for as many seconds at
// another: when they take the player to both ends there, that is a way through at that frame
// time too, and no search is needed to find one.
SearchRun tryRouteAt(const SearchSetting& setting, const SearchRun& found, float frameTime) {
    const KeyRoute route = retimed(found.route, found.frameTime, frameTime);
    if (replayRoute(setting.world, setting.player, setting.enemy, setting.limits, route,
                    found.legStarts, frameTime)
            .reachesEnds) {
        SearchRun run = found;
        run.frameTime = frameTime;
        run.route = route;
        return run;
    }
    return searchAt(setting, frameTime, found.rate, searchExpansions);
}

// "0.0167", four significant figures: enough to tell the frame times of one spread apart.
std::string secondsText(float seconds) {
    std::ostringstream text;
    text.precision(4);
    text << seconds;
    return text.str();
}

// "1/30 s frames from 0.032 to 0.0333 s" where they are a run of the rate's spread with none
// between them left out, otherwise "1/30 s frames at 0.032 and 0.0347 s": the frame times of one
// rate's spread that are among frameTimes.
std::string spanOf(float rate, std::vector<float> frameTimes) {
    std::sort(frameTimes.begin(), frameTimes.end());
    const std::vector<float> spread = spreadAround(rate);
    const auto first = std::find(spread.begin(), spread.end(), frameTimes.front());
    const bool run = frameTimes.size() > 2 &&
                     static_cast<size_t>(spread.end() - first) >= frameTimes.size() &&
                     std::equal(frameTimes.begin(), frameTimes.end(), first);
    std::string text = frameTimesText({rate}) + " frames ";
    if (run) {
        return text + "from " + secondsText(frameTimes.front()) + " to " +
               secondsText(frameTimes.back()) + " s";
    }
    text += "at ";
    for (size_t at = 0; at < frameTimes.size(); ++at) {
        text += (at == 0                       ? ""
                 : at + 1 == frameTimes.size() ? " and "
                                               : ", ") +
                secondsText(frameTimes[at]);
    }
    return text + " s";
}

} // namespace

std::vector<float> spreadAround(float frameTime) {
    std::vector<float> spread;
    for (int at = 0; at < frameSpreadSteps; ++at) {
        const float share =
            frameSpreadShare * (2.0f * static_cast<float>(at) / (frameSpreadSteps - 1) - 1.0f);
        spread.push_back(at == frameSpreadSteps / 2 ? frameTime : frameTime * (1.0f + share));
    }
    return spread;
}

namespace {
// The searches at every frame time of every rate's spread: first each rate's own, all at once;
// then the others, each trying its rate's route before it searches. Then their lines, one for the
// runs that ended alike, and the route the report keeps.
std::vector<ReportLine> searchLines(const SearchSetting& setting,
                                    const std::vector<float>& frameTimes, LevelReport& report) {
    std::vector<std::future<SearchRun>> running;
    for (size_t rate = 0; rate < frameTimes.size(); ++rate) {
        running.push_back(std::async(std::launch::async, searchAt, std::cref(setting),
                                     frameTimes[rate], rate, searchExpansions));
    }
    std::vector<SearchRun> own;
    for (std::future<SearchRun>& run : running) {
        own.push_back(run.get());
    }
    running.clear();
    for (size_t rate = 0; rate < frameTimes.size(); ++rate) {
        for (const float frameTime : spreadAround(frameTimes[rate])) {
            if (frameTime == frameTimes[rate]) {
                continue;
            }
            running.push_back(own[rate].reached
                                  ? std::async(std::launch::async, tryRouteAt, std::cref(setting),
                                               std::cref(own[rate]), frameTime)
                                  : std::async(std::launch::async, searchAt, std::cref(setting),
                                               frameTime, rate, spreadExpansions));
        }
    }
    // Each rate's own run first, then its spread in order: the first failing run is a rate's own
    // wherever that fails.
    std::vector<SearchRun> runs;
    for (size_t rate = 0; rate < frameTimes.size(); ++rate) {
        runs.push_back(own[rate]);
        for (size_t at = 0; at + 1 < static_cast<size_t>(frameSpreadSteps); ++at) {
            runs.push_back(running[rate * (frameSpreadSteps - 1) + at].get());
        }
    }
    const auto failed =
        std::find_if(runs.begin(), runs.end(), [](const SearchRun& run) { return !run.reached; });
    // A failing check keeps the route of its first failing search; a passing one the route at
    // the slowest rate, where the fewest frames must carry the player through.
    const size_t slowest = static_cast<size_t>(
        std::max_element(frameTimes.begin(), frameTimes.end()) - frameTimes.begin());
    const SearchRun& shown = failed != runs.end() ? *failed : own[slowest];
    report.reached = shown.region;
    report.stuck = shown.stuck;
    report.pictureFrameTime = shown.frameTime;
    report.route = replayRoute(setting.world, setting.player, setting.enemy, setting.limits,
                               shown.route, shown.legStarts, shown.frameTime);
    report.routeFrameTime = shown.frameTime;
    report.routeRate = frameTimes[shown.rate];

    std::vector<ReportLine> lines;
    std::vector<bool> told(runs.size(), false);
    for (size_t first = 0; first < runs.size(); ++first) {
        if (told[first]) {
            continue;
        }
        // The runs that ended alike, by rate; where one of them gave up, the line says so.
        std::vector<std::vector<float>> alike(frameTimes.size());
        const SearchRun* shownRun = &runs[first];
        for (size_t other = first; other < runs.size(); ++other) {
            if (runs[other].reached == runs[first].reached &&
                runs[other].alike == runs[first].alike) {
                told[other] = true;
                alike[runs[other].rate].push_back(runs[other].frameTime);
                shownRun = shownRun->gaveUp || !runs[other].gaveUp ? shownRun : &runs[other];
            }
        }
        std::vector<float> rates;
        std::vector<std::string> spans;
        bool whole = true;
        for (size_t rate = 0; rate < frameTimes.size(); ++rate) {
            if (alike[rate].empty()) {
                continue;
            }
            const bool everyOne = alike[rate].size() == static_cast<size_t>(frameSpreadSteps);
            // A rate holds only where its whole spread does.
            if (runs[first].reached && !everyOne) {
                continue;
            }
            whole = whole && everyOne;
            rates.push_back(frameTimes[rate]);
            spans.push_back(spanOf(frameTimes[rate], alike[rate]));
        }
        if (rates.empty()) {
            continue;
        }
        std::string outcome = shownRun->outcome;
        if (!whole) {
            std::string where;
            for (size_t at = 0; at < spans.size(); ++at) {
                where += (at == 0 ? "" : " and ") + spans[at];
            }
            outcome = "fails at " + where + outcome.substr(std::string("fails").size());
        }
        lines.push_back({runs[first].reached, "play-through search at " + frameTimesText(rates) +
                                                  " frames: " + outcome});
    }
    return lines;
}

ReportLine tightestLine(const LevelReport& report) {
    const TightestPlace& place = *report.route.tightest;
    std::ostringstream text;
    text.precision(3);
    text << "tightest place: " << cellName(place.row, place.column) << ", " << place.clearance
         << " px between the player's box and the block while in the air, on "
         << "the route at " << frameTimesText({report.routeFrameTime}) << " frames";
    if (place.clearance < tightClearance) {
        text << "; less than " << tightClearance
             << " px: a jump a little off the route's may not get through here";
    }
    return {true, text.str()};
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
    const c2AABB start = insetBody(SceneStart::playerStart, SceneStart::playerSize);
    const JumpReach reach = jumpReachOf(Player(SceneStart::playerStart, SceneStart::playerSize));
    add(groundLine(blocks, start, LevelCells(world)));

    const Enclosure enclosure = enclosureOf(blocks, start, groundUnder(blocks, start), reach);
    add(closedLine(enclosure, reach));

    const Player player(SceneStart::playerStart, SceneStart::playerSize);
    const Enemy enemy(SceneStart::enemyStart, SceneStart::enemySize);
    const SearchSetting setting{world, player, enemy, reachLimitsOf(blocks, enclosure, reach),
                                reach};
    for (const ReportLine& line : searchLines(setting, frameTimes, report)) {
        add(line);
    }
    if (report.allHold() && report.route.tightest) {
        add(tightestLine(report));
    }
    return report;
}

// The play-through search against what the game's own step does, not against itself: from a
// run-up, the player holds Left Shift and the way on and presses Space on each frame in turn; the
// widest pit and the highest step any of those presses gets it across are the ground truth at
// that frame time. The run-ups start at a few places a fraction of a frame apart, and a step's
// also from a stand near it, since where the frames fall decides whether an arc lands on a corner.
// The way back runs from the far wall: a pit counts as crossed both ways only where both runs
// clear it, which is what the level check asks. The step is the game's frame over the blocks the
// actors can meet in it, which the nearby-blocks test holds to the frame over every block. Levels
// just inside those figures must pass, those outside must fail, at every frame time the check
// searches: each of every rate's spread.
#include "report/levelReport.h"
#include "report/nearbyBlocks.h"
#include "report/reachSearch.h"
#include "report/routeReplay.h"

#include "actorMotion.h"
#include "enemy.h"
#include "player.h"
#include "report/blockBuffersOff.h"
#include "sceneStart.h"
#include "simulation.h"
#include "world.h"

#include "glContext.h"
#include "stdoutCapture.h"
#include "support/cellFills.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A closed room around the game's start: ground from line 54 (row 53) down, walls at both ends.
constexpr int rows = 63, groundRow = 53, startColumn = 31; // the start's feet are over column 31
constexpr int wallTop = 36; // the walls rise far above a jump and the box
constexpr unsigned int dirt = 1, stone = 30;

// A room with a pit of gap columns starting runUp columns right of the start, or (when rise is
// above 0) a step of rise rows there instead; a wall behind the start when the run-up is short.
std::vector<std::string> roomWith(int runUp, int gap, int rise, bool wallBehind) {
    const int edge = startColumn + runUp;
    const int columns = edge + std::max(gap, 1) + 10;
    std::vector<CellFill> fills = {{groundRow, rows - 1, 0, columns - 1, dirt},
                                   {wallTop, groundRow - 1, 0, 1, stone},
                                   {wallTop, groundRow - 1, columns - 2, columns - 1, stone}};
    if (wallBehind) {
        fills.push_back({wallTop, groundRow - 1, 0, startColumn - 3, stone});
    }
    if (rise > 0) {
        fills.push_back({groundRow - rise, groundRow - 1, edge, columns - 3, dirt});
    } else {
        fills.push_back({groundRow, rows - 2, edge, edge + gap - 1, 0});
    }
    return filledLevel(rows, columns, fills);
}

float groundTop() {
    return groundRow * SceneStart::blockSize.y;
}

float pitch() {
    return static_cast<float>(SceneStart::blockSize.x * World::columnSpacing);
}

class Level {
public:
    Level(const fs::path& path, const std::vector<std::string>& lines) {
        writeLevelLines(path.string(), lines);
        captureStdout([&] {
            const BlockBuffersOff noBlockBuffers;
            world = std::make_unique<World>(path.c_str(), SceneStart::blockSize);
            player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
            enemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
        });
        nearby = std::make_unique<NearbyBlocks>(*world);
    }

    // The player as the game starts it, moved across to stand with its box's right side at x.
    Player standingLeftOf(float x) const {
        Player moved = *player;
        moved.Position.x = x + bodyInset - moved.Size.x;
        return moved;
    }

    // The right wall's face toward the room.
    float rightWallFace() const {
        return static_cast<float>(world->tileData[0].size() - 2) * pitch();
    }

    // The ground truth: the game's step from the player from, the key toward direction (+1 right,
    // -1 left) and Shift held from the landing, Space pressed on one frame, for each frame of the
    // run-up's last window seconds in turn. Whether one of them stands the player on ground wholly
    // past x (world px) that way at a height of feet or higher.
    bool someJumpGetsPast(const Player& from, int direction, float x, float feet, float dt,
                          float window) const {
        struct Actors {
            Player player;
            Enemy enemy;
        };
        const auto step = [&](Actors& actors, const Controls& keys) {
            Player* p = &actors.player;
            Enemy* e = &actors.enemy;
            applyControls(keys, actors.player, actors.enemy, dt);
            nearby->advanceActors(p, e, dt);
        };
        const auto frame = [&](Actors& actors, bool jump) {
            step(actors, keysFor(direction, true, jump));
        };
        const auto past = [&](const c2AABB& body) {
            return direction > 0 ? body.min.x > x : body.max.x < x;
        };
        Actors actors{from, *enemy};
        for (int at = 0; at < static_cast<int>(1.0f / dt) && actors.player.onGround == 0; ++at) {
            step(actors, Controls());
        }
        // The run without a jump, frame by frame, until it falls into the pit or a wall stops it.
        std::vector<Actors> run{actors};
        for (int at = 0; at < static_cast<int>(2.0f / dt); ++at) {
            frame(actors, false);
            run.push_back(actors);
            if (actors.player.onGround == 0 ||
                (at > 2 && direction * actors.player.hSpeed <= 0.0f)) {
                break;
            }
        }
        const size_t last = static_cast<size_t>(window / dt);
        for (size_t from = run.size() > last ? run.size() - last : 0; from < run.size(); ++from) {
            Actors jumped = run[from];
            for (int at = 0; at < static_cast<int>(1.5f / dt); ++at) {
                frame(jumped, at == 0);
                const c2AABB body = insetBody(jumped.player.Position, jumped.player.Size);
                if (jumped.player.onGround != 0 && past(body) && body.max.y <= feet + 0.5f) {
                    return true;
                }
                // Down in the pit, or landed lower than it must stand with only Shift and the
                // direction held: nothing more lifts it.
                if (body.max.y > groundTop() + 1.0f ||
                    (jumped.player.onGround != 0 && body.max.y > feet + 0.5f)) {
                    break;
                }
            }
        }
        return false;
    }

    // The search as the level check runs it: to the right end, and with bothWays from there on
    // to the left end.
    bool searchReaches(float dt, bool bothWays) {
        ReachSearch search(*world, reachLimitsFor(*world, *player), dt);
        Player p = *player;
        Enemy e = *enemy;
        return search.land(p, e) && search.reachEnd(p, e, +1) &&
               (!bothWays || search.reachEnd(p, e, -1));
    }

    std::unique_ptr<World> world;
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    std::unique_ptr<NearbyBlocks> nearby;
};

// What a ground truth is asked: the widest pit crossed to the right, the widest crossed back to
// the left from the far wall, or the highest step climbed.
enum class Obstacle { pit, pitBack, step };

// The widest pit (columns) or highest step (rows) some jump gets past, from a run-up, counted
// from sizes every frame time clears (the first is checked as the others). A jump lands a second
// after it leaves, so one onto a step starts within a second of the wall; one across a pit of more
// than 400 px, which a running jump carries the box 542 px, within 0.4 s of the edge. The way
// back runs from the far wall, the longest run-up there. Whether an arc lands on a far corner
// turns on where the frames fall along it: a pit's run-up also starts a fraction of a frame's run
// further on, and a step is also run at from a stand every few px up to a few columns from its
// foot, so the jump leaves at every speed the run-up passes through.
int groundTruth(const fs::path& dir, int runUp, bool wallBehind, Obstacle obstacle, float dt) {
    constexpr int runUpPhases = 4;           // starts over one frame's run at full speed
    constexpr float standingStarts = 192.0f; // px from a step's foot
    constexpr float standingSpacing = 8.0f;  // px between two of them
    const bool steps = obstacle == Obstacle::step;
    const float window = steps ? 1.0f : 0.4f; // s
    const int edge = startColumn + runUp;
    int best = 0;
    for (int size = steps ? 5 : 14; size < 30; ++size) {
        const Level level(dir / "truth.txt",
                          roomWith(runUp, steps ? 0 : size, steps ? size : 0, wallBehind));
        const Player& start = *level.player;
        const float startSide = start.Position.x - bodyInset + start.Size.x;
        const float frameRun = start.maxRunningSpeed * dt;
        bool past = false;
        for (int phase = 0; !steps && !past && phase < runUpPhases; ++phase) {
            const float shift = frameRun * static_cast<float>(phase) / runUpPhases;
            past = obstacle == Obstacle::pit
                       ? level.someJumpGetsPast(level.standingLeftOf(startSide + shift), +1,
                                                (edge + size) * pitch(), groundTop(), dt, window)
                       : level.someJumpGetsPast(
                             level.standingLeftOf(level.rightWallFace() - 0.5f - shift), -1,
                             edge * pitch(), groundTop(), dt, window);
        }
        const float top = groundTop() - size * 32.0f;
        if (steps) {
            past = level.someJumpGetsPast(start, +1, edge * pitch(), top, dt, window);
        }
        for (float back = 0.5f; steps && !past && back < standingStarts; back += standingSpacing) {
            past = level.someJumpGetsPast(level.standingLeftOf(edge * pitch() - back), +1,
                                          edge * pitch(), top, dt, window);
        }
        if (!past) {
            break;
        }
        best = size;
    }
    return best;
}

// The frame times the level check searches: every one of each rate's spread. The sanitisers run
// the same steps many times slower, so there one frame time a rate is held, the spread's two ends
// in turn from the fastest rate (+4 % of 1/240 s, -4 % of 1/144 s, and so on); the normal build
// holds all of them.
std::vector<float> searchedFrameTimes() {
    std::vector<float> frameTimes;
    for (size_t rate = 0; rate < playersFrameTimes.size(); ++rate) {
        const std::vector<float> spread = spreadAround(playersFrameTimes[rate]);
#ifdef __SANITIZE_ADDRESS__
        frameTimes.push_back(rate % 2 == 0 ? spread.back() : spread.front());
#else
        frameTimes.insert(frameTimes.end(), spread.begin(), spread.end());
#endif
    }
    return frameTimes;
}
} // namespace

TEST(PlayThroughTruth, PitsAndStepsPassJustInsideWhatTheGameClearsAndFailJustOutside) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("truth");
    ASSERT_FALSE(dir.path().empty());
    for (const float dt : searchedFrameTimes()) {
        SCOPED_TRACE(testing::Message() << "frame time " << dt);
        const int widest = groundTruth(dir.path(), 14, false, Obstacle::pit, dt);
        // From a short run-up against a wall the player is at its top speed by the edge too; the
        // search must not spend its work in the pit's bottom, nearer the end than the rim.
        const int widestShort = groundTruth(dir.path(), 2, true, Obstacle::pit, dt);
        // The way back starts from the far side's run-up, whichever run-up led there. Both
        // truths count from the same size and stop at the first pit they fail, so the pits crossed
        // both ways are those up to the narrower.
        const int widestBack = groundTruth(dir.path(), 14, false, Obstacle::pitBack, dt);
        const int bothWays = std::min(widest, widestBack);
        const int highest = groundTruth(dir.path(), 14, false, Obstacle::step, dt);
        std::cout << "ground truth at " << dt << " s: pit " << widest << " columns (" << widestShort
                  << " from a 2-column run-up against a wall), back from the far wall "
                  << widestBack << ", there and back " << bothWays << ", step " << highest
                  << " rows" << std::endl;
        ASSERT_GT(bothWays, 2);
        ASSERT_GT(highest, 1);
        struct Case {
            int runUp, gap, rise;
            bool wallBehind, bothWays, passes;
        };
        const Case cases[] = {
            {14, widest - 4, 0, false, false, true},  {14, widest - 1, 0, false, false, true},
            {14, widest, 0, false, false, true},      {14, widest + 1, 0, false, false, false},
            {14, widest + 3, 0, false, false, false}, {2, widestShort, 0, true, false, true},
            {2, widest + 2, 0, true, false, false},   {14, 0, highest - 2, false, false, true},
            {14, 0, highest, false, false, true},     {14, 0, highest + 1, false, false, false},
            {14, bothWays, 0, false, true, true},     {14, bothWays + 1, 0, false, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "run-up " << c.runUp << ", pit " << c.gap << ", step " << c.rise
                         << (c.bothWays ? ", there and back" : ""));
            Level level(dir.path() / "level.txt", roomWith(c.runUp, c.gap, c.rise, c.wallBehind));
            EXPECT_EQ(level.searchReaches(dt, c.bothWays), c.passes);
        }
    }
}

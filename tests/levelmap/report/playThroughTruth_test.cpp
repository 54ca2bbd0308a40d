// The play-through search against what the game's own step does, not against itself: from a
// run-up, the player holds Right and Left Shift and presses Space on each frame in turn; the
// widest pit and the highest step any of those presses gets it across are the ground truth at
// that frame time. The step is the game's frame over the blocks the actors can meet in it, which
// the nearby-blocks test holds to the frame over every block. Levels just inside those figures must
// pass, those outside must fail, at every rate players' displays give the game.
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

    // The ground truth: the game's step, Right and Shift held from the landing, Space pressed on
    // one frame, for each frame of the run-up's last window seconds in turn. Whether one of them
    // stands the player on ground right of x (world px) at a height of feet or higher.
    bool someJumpGetsPast(float x, float feet, float dt, float window) const {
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
            step(actors, keysFor(+1, true, jump));
        };
        Actors actors{*player, *enemy};
        for (int at = 0; at < static_cast<int>(1.0f / dt) && actors.player.onGround == 0; ++at) {
            step(actors, Controls());
        }
        // The run without a jump, frame by frame, until it falls into the pit or a wall stops it.
        std::vector<Actors> run{actors};
        for (int at = 0; at < static_cast<int>(2.0f / dt); ++at) {
            frame(actors, false);
            run.push_back(actors);
            if (actors.player.onGround == 0 || (at > 2 && actors.player.hSpeed <= 0.0f)) {
                break;
            }
        }
        const size_t last = static_cast<size_t>(window / dt);
        for (size_t from = run.size() > last ? run.size() - last : 0; from < run.size(); ++from) {
            Actors jumped = run[from];
            for (int at = 0; at < static_cast<int>(1.5f / dt); ++at) {
                frame(jumped, at == 0);
                const c2AABB body = insetBody(jumped.player.Position, jumped.player.Size);
                if (jumped.player.onGround != 0 && body.min.x > x && body.max.y <= feet + 0.5f) {
                    return true;
                }
                if (body.max.y > groundTop() + 1.0f) {
                    break;
                }
            }
        }
        return false;
    }

    bool searchReachesTheRightEnd(float dt) {
        ReachSearch search(*world, reachLimitsFor(*world, *player), dt);
        Player p = *player;
        Enemy e = *enemy;
        return search.land(p, e) && search.reachEnd(p, e, +1);
    }

    std::unique_ptr<World> world;
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    std::unique_ptr<NearbyBlocks> nearby;
};

float pitch() {
    return static_cast<float>(SceneStart::blockSize.x * World::columnSpacing);
}

// The widest pit (columns) or highest step (rows) some jump gets past, from a run-up, counted
// from sizes every rate clears (the first is checked as the others). A jump lands a second after
// it leaves, so one onto a step starts within a second of the wall; one across a pit of more than
// 400 px, which a running jump carries the box 542 px, within 0.4 s of the edge.
int groundTruth(const fs::path& dir, int runUp, bool wallBehind, bool steps, float dt) {
    const float window = steps ? 1.0f : 0.4f; // s
    int best = 0;
    for (int size = steps ? 5 : 14; size < 30; ++size) {
        const Level level(dir / "truth.txt",
                          roomWith(runUp, steps ? 0 : size, steps ? size : 0, wallBehind));
        const int edge = startColumn + runUp;
        const bool past =
            steps ? level.someJumpGetsPast(edge * pitch(), groundTop() - size * 32.0f, dt, window)
                  : level.someJumpGetsPast((edge + size) * pitch(), groundTop(), dt, window);
        if (!past) {
            break;
        }
        best = size;
    }
    return best;
}
} // namespace

TEST(PlayThroughTruth, PitsAndStepsPassJustInsideWhatTheGameClearsAndFailJustOutside) {
    ASSERT_NE(ensureGlContext(), nullptr);
    TempDirectory dir("truth");
    ASSERT_FALSE(dir.path().empty());
    for (const float dt : playersFrameTimes) {
        SCOPED_TRACE(testing::Message() << "frame time " << dt);
        const int widest = groundTruth(dir.path(), 14, false, false, dt);
        // From a short run-up against a wall the player is at its top speed by the edge too; the
        // search must not spend its work in the pit's bottom, nearer the end than the rim.
        const int widestShort = groundTruth(dir.path(), 2, true, false, dt);
        const int highest = groundTruth(dir.path(), 14, false, true, dt);
        std::cout << "ground truth at " << dt << " s: pit " << widest << " columns (" << widestShort
                  << " from a 2-column run-up against a wall), step " << highest << " rows"
                  << std::endl;
        ASSERT_GT(widest, 2);
        ASSERT_GT(highest, 1);
        struct Case {
            int runUp, gap, rise;
            bool wallBehind, passes;
        };
        const Case cases[] = {
            {14, widest - 4, 0, false, true},  {14, widest - 1, 0, false, true},
            {14, widest, 0, false, true},      {14, widest + 1, 0, false, false},
            {14, widest + 3, 0, false, false}, {2, widestShort, 0, true, true},
            {2, widest + 2, 0, true, false},   {14, 0, highest - 2, false, true},
            {14, 0, highest, false, true},     {14, 0, highest + 1, false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "run-up " << c.runUp << ", pit " << c.gap << ", step " << c.rise);
            Level level(dir.path() / "level.txt", roomWith(c.runUp, c.gap, c.rise, c.wallBehind));
            EXPECT_EQ(level.searchReachesTheRightEnd(dt), c.passes);
        }
    }
}

// The terrain as a player meets it at every frame rate, from a smooth 60 fps down to the 0.1 s cap
// that any stalled frame reaches: walls can be neither climbed nor passed, a seam in the floor
// never stops a run, and no fall ends inside the ground.
#include "simulation.h"

#include "actorMotion.h"
#include "enemy.h"
#include "player.h"
#include "report/levelGeometry.h"
#include "report/reachSearch.h"
#include "sceneStart.h"
#include "world.h"

#include "glContext.h"
#include "stdoutCapture.h"
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {
constexpr float blockSide = 32.0f; // px
constexpr float columnStep = blockSide * 0.99f;
// Float rounding of the responses' arithmetic, far below anything a player could see.
constexpr float sameSpot = 0.01f; // px
// After a wall stops a box part way through a frame, the sub-moves left carry it off the wall by
// the 1 % of its speed that the wall sent back.
constexpr float offWall = 0.5f; // px

// How deep two boxes overlap: positive on both axes is inside, zero is touching.
float overlapX(const c2AABB& a, const c2AABB& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
}
float overlapY(const c2AABB& a, const c2AABB& b) {
    return std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
}

// A world, the two actors and the game's own step at one frame time, with the checks every frame
// must pass: the player's box is never left inside a block, and in a walled-in level it never
// leaves the level.
class Terrain {
public:
    explicit Terrain(const std::string& levelFile, bool walledIn = true) : walledIn(walledIn) {
        captureStdout(
            [&] { world = std::make_unique<World>(levelFile.c_str(), SceneStart::blockSize); });
        const LevelExtent extent = extentOf(blockBoxes(*world));
        left = extent.left;
        right = extent.right;
        bottom = extent.bottom;
        captureStdout([&] {
            player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
            enemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
        });
        freshPlayer = std::make_unique<Player>(*player);
        freshEnemy = std::make_unique<Enemy>(*enemy);
    }

    // Both actors as the game starts them.
    void restart() {
        *player = *freshPlayer;
        *enemy = *freshEnemy;
    }

    // Restarts with the player's box's top-left corner at the given point.
    void placeBox(glm::vec2 topLeft) {
        restart();
        player->Position = topLeft - glm::vec2(bodyInset);
        player->playerBody = insetBody(player->Position, player->Size);
    }

    void step(const Controls& keys, float dt) {
        Player* p = player.get();
        Enemy* e = enemy.get();
        applyControls(keys, *p, *e, dt);
        advanceActors(p, e, *world, dt);
        const c2AABB box = playerBox();
        if (walledIn) {
            ASSERT_GE(box.min.x, left) << "left the level";
            ASSERT_LE(box.max.x, right) << "left the level";
            ASSERT_LE(box.max.y, bottom) << "fell out of the level";
        }
        const Object* inside = blockInside(box);
        ASSERT_EQ(inside, nullptr)
            << "box (" << box.min.x << ", " << box.min.y << ")-(" << box.max.x << ", " << box.max.y
            << ") inside the block at (" << inside->position.x << ", " << inside->position.y << ")";
    }

    // Steps with the same keys until the player has stood for a few frames, or the time runs out.
    void settle(const Controls& keys, float dt, float seconds) {
        int standing = 0;
        for (float t = 0.0f; t < seconds && standing < 3; t += dt) {
            step(keys, dt);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            standing = player->onGround != 0 ? standing + 1 : 0;
        }
    }

    // Where the player's box is once the responses have moved it: the box the pass met is not
    // rebuilt until the next move.
    c2AABB playerBox() const { return insetBody(player->Position, player->Size); }

    const Object* blockInside(const c2AABB& box) const {
        for (const Object* block : world->objects) {
            if (overlapX(box, block->objectBody) > sameSpot &&
                overlapY(box, block->objectBody) > sameSpot) {
                return block;
            }
        }
        return nullptr;
    }

    // The top of the highest block under the box, at or below the given height.
    float groundUnder(const c2AABB& box, float from) const {
        float top = 1e9f;
        for (const Object* block : world->objects) {
            if (overlapX(box, block->objectBody) > sameSpot && block->position.y >= from) {
                top = std::min(top, block->position.y);
            }
        }
        return top;
    }

    // A block's real face at the box's leading edge, somewhere along the way the box went in the
    // frame from `before`: a wall, not a seam.
    bool wallAt(const c2AABB& before, const c2AABB& box, int direction) const {
        const c2AABB swept = {{box.min.x, std::min(before.min.y, box.min.y)},
                              {box.max.x, std::max(before.max.y, box.max.y)}};
        for (const Object* block : world->objects) {
            const bool atEdge = direction > 0
                                    ? std::fabs(block->objectBody.min.x - box.max.x) < offWall &&
                                          (block->buriedFaces & BlockFace::Left) == 0
                                    : std::fabs(block->objectBody.max.x - box.min.x) < offWall &&
                                          (block->buriedFaces & BlockFace::Right) == 0;
            if (atEdge && overlapY(swept, block->objectBody) > 0.0f) {
                return true;
            }
        }
        return false;
    }

    float jumpHeight() const { return jumpReachOf(*player).jumpHeight; }

    std::unique_ptr<World> world;
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    std::unique_ptr<Player> freshPlayer;
    std::unique_ptr<Enemy> freshEnemy;
    float left, right, bottom; // the outermost block faces
    bool walledIn;
};

std::string frameName(const ::testing::TestParamInfo<float>& info) {
    return "frame" + std::to_string(static_cast<int>(std::lround(info.param * 1000.0f))) + "ms";
}

// The frame rates a player meets: smooth, a slow machine, a struggling one, and the cap.
const float frameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 20.0f, 0.1f};

class ShippedLevel : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        level = std::make_unique<Terrain>("../terrainFile/terrain.txt");
        ASSERT_FALSE(level->world->objects.empty());
    }

    // The inner face of an end wall, measured in a row the walls span above all the ground.
    float endWallFace(int direction) const {
        constexpr float wallRowTop = 20 * blockSide;
        float face = direction > 0 ? 1e9f : -1e9f;
        const float middle = (level->left + level->right) / 2.0f;
        for (const Object* block : level->world->objects) {
            if (block->position.y != wallRowTop) {
                continue;
            }
            if (direction > 0 && block->position.x > middle) {
                face = std::min(face, block->objectBody.min.x);
            } else if (direction < 0 && block->position.x < middle) {
                face = std::max(face, block->objectBody.max.x);
            }
        }
        return face;
    }

    float dt() const { return GetParam(); }
    int framesFor(float seconds) const { return static_cast<int>(std::ceil(seconds / dt())); }

    std::unique_ptr<Terrain> level;
};

TEST_P(ShippedLevel, EndWallsStopTheRunAndCannotBeClimbedByJumpingAgainstThem) {
    for (int direction : {+1, -1}) {
        SCOPED_TRACE(direction > 0 ? "right end wall" : "left end wall");
        const float face = endWallFace(direction);
        level->placeBox({direction > 0 ? face - 112.0f : face + 20.0f, 700.0f});
        level->settle(Controls(), dt(), 5.0f);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(level->player->onGround, 0) << "never landed beside the wall";
        const float floor = level->playerBox().max.y;

        for (int frame = framesFor(1.0f); frame > 0; --frame) {
            ASSERT_NO_FATAL_FAILURE(level->step(keysFor(direction, true, false), dt()));
        }
        const c2AABB box = level->playerBox();
        EXPECT_NEAR(direction > 0 ? box.max.x : box.min.x, face, sameSpot) << "not at the wall";
        EXPECT_EQ(box.max.y, floor);

        float highest = floor;
        for (int frame = framesFor(10.0f); frame > 0; --frame) {
            ASSERT_NO_FATAL_FAILURE(level->step(keysFor(direction, true, true), dt()));
            highest = std::min(highest, level->playerBox().max.y);
        }
        EXPECT_GE(highest, floor - level->jumpHeight() - sameSpot)
            << "rose " << floor - highest << " px above the floor";
    }
}

TEST_P(ShippedLevel, HeldRunsOnlyStopAtWalls) {
    // Jumping at different rhythms lands the player at many different depths and edge positions.
    const int jumpPeriods[] = {1, framesFor(0.35f), framesFor(0.6f), framesFor(1.1f)};
    for (int direction : {+1, -1}) {
        for (bool run : {false, true}) {
            for (int period : jumpPeriods) {
                SCOPED_TRACE(::testing::Message() << (direction > 0 ? "right" : "left")
                                                  << (run ? ", running" : ", walking")
                                                  << ", jumping every " << period << " frames");
                level->restart();
                for (int frame = 0; frame < framesFor(12.0f); ++frame) {
                    const bool jump = frame % period == 0;
                    const c2AABB before = level->playerBox();
                    ASSERT_NO_FATAL_FAILURE(level->step(keysFor(direction, run, jump), dt()));
                    const Player& p = *level->player;
                    if (p.hSpeed * static_cast<float>(direction) < 0.0f) {
                        ASSERT_TRUE(level->wallAt(before, level->playerBox(), direction))
                            << "the run turned back at (" << p.Position.x << ", " << p.Position.y
                            << ") with no wall ahead, frame " << frame;
                    }
                }
            }
        }
    }
}

TEST_P(ShippedLevel, DropsOverEveryColumnLandOnTheGround) {
    const int columns = static_cast<int>(level->world->tileData.front().size());
    // From high enough to reach the terminal speed, and from one jump's height.
    const float dropHeights[] = {1300.0f, level->jumpHeight()};
    for (int column = 0; column < columns; ++column) {
        for (float height : dropHeights) {
            SCOPED_TRACE(::testing::Message()
                         << "column " << column << ", from " << height << " px");
            // Over the end columns the box still has to fit inside the level.
            const float left = std::clamp(column * columnStep + blockSide / 2.0f - 46.0f,
                                          level->left, level->right - 92.0f);
            const c2AABB startBox = {{left, 0.0f}, {left + 92.0f, 142.0f}};
            const float ground = level->groundUnder(startBox, 0.0f);
            level->placeBox({left, ground - height - 142.0f});
            level->settle(Controls(), dt(), 6.0f);
            ASSERT_FALSE(HasFatalFailure());
            const Player& p = *level->player;
            ASSERT_NE(p.onGround, 0) << "still falling";
            EXPECT_EQ(p.vSpeed, 0.0f);
            EXPECT_NEAR(level->playerBox().max.y,
                        level->groundUnder(level->playerBox(), ground - height), sameSpot)
                << "not standing on the first ground under it";
        }
    }
}

TEST_P(ShippedLevel, StoneBlockStopsARunAndTheIslandBumpsTheHead) {
    // The stone block standing on the floor beside the island, run into from the island's side.
    constexpr float stoneFace = 78 * columnStep + blockSide;
    constexpr float floorTop = 65 * blockSide;
    level->placeBox({stoneFace + 150.0f, floorTop - 150.0f});
    level->settle(Controls(), dt(), 3.0f);
    for (int frame = framesFor(2.0f); frame > 0; --frame) {
        ASSERT_NO_FATAL_FAILURE(level->step(keysFor(-1, true, false), dt()));
    }
    EXPECT_NEAR(level->playerBox().min.x, stoneFace, sameSpot);
    EXPECT_EQ(level->playerBox().max.y, floorTop);

    // Under the floating island the ceiling is lower than a jump reaches.
    constexpr float islandUnderside = 59 * blockSide;
    level->placeBox({96 * columnStep, floorTop - 150.0f});
    level->settle(Controls(), dt(), 3.0f);
    ASSERT_EQ(level->playerBox().max.y, floorTop);
    bool bumped = false;
    for (int frame = 0; frame < framesFor(1.5f); ++frame) {
        Player& p = *level->player;
        // The speed this frame's moves start with: gravity acts once, before them.
        const float rising = (frame == 0 ? p.jumpStrength : p.vSpeed) + p.gravity * dt();
        ASSERT_NO_FATAL_FAILURE(level->step(keysFor(0, false, frame == 0), dt()));
        EXPECT_GE(level->playerBox().min.y, islandUnderside - sameSpot)
            << "head through the island";
        if (rising < 0.0f && p.vSpeed > 0.0f) {
            bumped = true;
            EXPECT_FLOAT_EQ(p.vSpeed, 0.3f * -rising) << "sent back down at 30 %";
        }
    }
    EXPECT_TRUE(bumped) << "never reached the island's underside";
    EXPECT_EQ(level->playerBox().max.y, floorTop) << "landed back on the floor";
}

INSTANTIATE_TEST_SUITE_P(EachFrameTime, ShippedLevel, ::testing::ValuesIn(frameTimes), frameName);

// Small levels built for one landing each.
struct LandingCase {
    const char* what;
    const char* level;
    float boxLeft; // px, where the box hangs above the level before it drops
    float ground;  // px, the block top it must stand on
    int onGround;
};

const LandingCase landingCases[] = {
    {"a one-block-wide pillar, box centred over it",
     "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n"
     "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 17 0 0 0 0\n0 0 0 0 16 0 0 0 0\n"
     "11 11 11 11 10 11 11 11 11\n",
     4 * columnStep + 16.0f - 46.0f, 6 * blockSide, 1},
    {"a ledge's last block, box hanging 20 px onto it",
     "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n"
     "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n19 19 19 23 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n"
     "11 11 11 11 11 11 11 11 11\n",
     4 * columnStep - 20.0f, 6 * blockSide, 1},
    {"across the seam of two blocks",
     "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n"
     "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n"
     "0 0 0 13 15 0 0 0 0\n",
     4 * columnStep - 46.0f, 8 * blockSide, 2},
};

class SmallLevel : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }

    std::unique_ptr<Terrain> levelFrom(const std::string& text) {
        return std::make_unique<Terrain>(levelFileWith(text), false);
    }
};

TEST_P(SmallLevel, LandsOnPillarsLedgeEndsAndSeams) {
    for (const LandingCase& c : landingCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Terrain> level = levelFrom(c.level);
        // High enough above the level's top to arrive at a speed that sinks well into a block.
        level->placeBox({c.boxLeft, -400.0f});
        level->settle(Controls(), GetParam(), 4.0f);
        ASSERT_FALSE(HasFatalFailure());
        const Player& p = *level->player;
        EXPECT_EQ(p.onGround, c.onGround);
        EXPECT_EQ(p.vSpeed, 0.0f);
        EXPECT_NEAR(level->playerBox().max.y, c.ground, sameSpot);
        EXPECT_NEAR(level->playerBox().min.x, c.boxLeft, sameSpot) << "pushed sideways";
    }
}

INSTANTIATE_TEST_SUITE_P(EachFrameTime, SmallLevel, ::testing::ValuesIn(frameTimes), frameName);
} // namespace

/*
 * Moves an enemy with speeds set by hand and checks where it goes and which tile it shows. Each
 * step calls calcPos, which moves the enemy and its box and derives the state from hSpeed, then
 * animSprite, which advances the clock and turns state and clock into a tile. That order matters
 * because the tile follows from the state.
 */
#include "enemy.h"

#include "actorMotion.h"
#include "glContext.h"
#include "support/expectations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float frame60 = 1.0f / 60.0f; // s
const glm::vec2 start{400.0f, 1200.0f};
const glm::vec2 enemySize{96.0f, 96.0f};

class EnemyMotion : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }
};

} // namespace

TEST_F(EnemyMotion, NeverGainsGravityNorTurnsAirborne) {
    struct FlightCase {
        float hSpeed;
        float vSpeed;
        int onGround;
        int state;
    };
    // Running starts at exactly 450 in either direction, and one float step less still walks.
    // Ground counts of 0 and 3 must make no difference to the state.
    const FlightCase cases[] = {
        {0.0f, 0.0f, 0, MoveState::Idle},
        {120.0f, -250.0f, 0, MoveState::Walking},
        {std::nextafter(-450.0f, 0.0f), 300.0f, 0, MoveState::Walking},
        {-450.0f, 300.0f, 0, MoveState::Running},
        {450.0f, 0.0f, 3, MoveState::Running},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hSpeed " << c.hSpeed << " vSpeed " << c.vSpeed
                                          << " onGround " << c.onGround);
        Enemy enemy(start, enemySize);
        enemy.hSpeed = c.hSpeed;
        enemy.vSpeed = c.vSpeed;
        enemy.onGround = c.onGround;
        for (int frame = 0; frame < 120; ++frame) {
            enemy.calcPos(frame60);
            enemy.animSprite(frame60);
            ASSERT_EQ(enemy.state, c.state);
        }
        EXPECT_EQ(enemy.vSpeed, c.vSpeed);
        EXPECT_EQ(enemy.onGround, c.onGround) << "only the collision response counts landings";
        // 120 frames of 1/60 s make 2 s, so 120 px/s covers 240 px; the tolerance absorbs the
        // rounding of 120 additions.
        EXPECT_NEAR(enemy.Position.x, start.x + 2.0f * c.hSpeed, 0.05f);
        EXPECT_NEAR(enemy.Position.y, start.y + 2.0f * c.vSpeed, 0.05f);
        EXPECT_FLOAT_EQ(enemy.EnemyBody.min.x, enemy.Position.x + 50.0f);
        EXPECT_FLOAT_EQ(enemy.EnemyBody.max.x, enemy.Position.x + 46.0f);
        EXPECT_FLOAT_EQ(enemy.EnemyBody.min.y, enemy.Position.y + 50.0f);
        EXPECT_FLOAT_EQ(enemy.EnemyBody.max.y, enemy.Position.y + 96.0f);
    }
}

TEST_F(EnemyMotion, AnimationsCycleTheirOwnTilesOnTheEightByThreeSheet) {
    struct AnimationCase {
        float hSpeed;
        int firstTile;
        int numTiles;
        glm::vec4 firstRect;
    };
    // With eight tiles to a row, tile 4 starts at u = 4/8, and tile 16 opens row 2, whose v runs
    // from 2/3 to 1/3.
    const AnimationCase cases[] = {
        {0.0f, 16, 8, {0.0f, 2.0f / 3.0f, 0.125f, 1.0f / 3.0f}},
        {150.0f, 0, 4, {0.0f, 0.0f, 0.125f, -1.0f / 3.0f}},
        {-450.0f, 4, 16, {0.5f, 0.0f, 0.625f, -1.0f / 3.0f}},
    };
    Enemy enemy(start, enemySize);
    for (const AnimationCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hSpeed " << c.hSpeed);
        enemy.hSpeed = c.hSpeed;
        // A zero time step updates the state without moving the enemy.
        enemy.calcPos(0.0f);

        enemy.animTime = 0.0f;
        enemy.animSprite(0.0f);
        EXPECT_EQ(enemy.index, c.firstTile);
        expectRect(enemy.spriteUVs, c.firstRect);

        enemy.animSprite(0.25f);
        EXPECT_FLOAT_EQ(enemy.animTime, 3.0f) << "every enemy animation runs at 12 tiles/s";
        EXPECT_EQ(enemy.index, c.firstTile + 3 % c.numTiles);

        // Two full cycles and a half tile: for the walk 8.5 is cut to 8, and 8 % 4 = 0 gives the
        // first tile again.
        enemy.animTime = 2.0f * c.numTiles + 0.5f;
        enemy.animSprite(0.0f);
        EXPECT_EQ(enemy.index, c.firstTile);
    }
}

// The per-frame rules the keys drive, run with given key states and steady frame times.
#include "simulation.h"

#include "enemy.h"
#include "player.h"

#include "glContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Keys not named here keep the defaults of Controls, which the tests below rely on as meaning not
// pressed.
Controls holding(bool right, bool left, bool run = false) {
    Controls keys;
    keys.right = right;
    keys.left = left;
    keys.run = run;
    return keys;
}

// Each test gets a player and an enemy of its own and reads their public speeds, direction and
// state after stepping applyControls by hand, so no window input or clock is involved.
class SimulationRules : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before either character is built; a failure returns from SetUp here and leaves
        // both pointers null.
        ASSERT_NE(ensureGlContext(), nullptr);
        player = std::make_unique<Player>(glm::vec2(900.0f, 1500.0f), glm::vec2(192.0f, 192.0f));
        enemy = std::make_unique<Enemy>(glm::vec2(100.0f, 2100.0f), glm::vec2(96.0f, 96.0f));
    }

    // Holds the same keys for every frame. It never calls calcPos, so a test that checks position,
    // or the state calcPos sets, calls that itself.
    void frames(int count, const Controls& keys, float dt) {
        for (int i = 0; i < count; ++i) {
            applyControls(keys, *player, *enemy, dt);
        }
    }

    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
};
} // namespace

TEST_F(SimulationRules, DWinsOverAAndSWinsOverW) {
    Controls keys = holding(true, true);
    keys.up = true;
    keys.down = true;
    // Three short frames stay well under the caps, since the signs alone are checked here.
    frames(3, keys, 1.0f / 60.0f);
    EXPECT_GT(player->hSpeed, 0.0f);
    EXPECT_EQ(player->direction, 1);
    EXPECT_GT(enemy->hSpeed, 0.0f);
    EXPECT_EQ(enemy->direction, 1);
    EXPECT_GT(enemy->vSpeed, 0.0f) << "S steers the enemy down";
    EXPECT_EQ(player->vSpeed, 0.0f) << "W and S never steer the player";
}

TEST_F(SimulationRules, HeldKeysReachTheirCapAndHoldItExactly) {
    struct Case {
        const char* what;
        float dt;
        Controls keys;
        float cap;
    };
    const Case cases[] = {
        {"walk right at 60 fps", 1.0f / 60.0f, holding(true, false), 300.0f},
        {"walk left at 60 fps", 1.0f / 60.0f, holding(false, true), -300.0f},
        {"run right at 60 fps", 1.0f / 60.0f, holding(true, false, true), 450.0f},
        {"walk right at 10 fps", 0.1f, holding(true, false), 300.0f},
        {"run left at 10 fps", 0.1f, holding(false, true, true), -450.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds both characters, so every case starts from rest and not at the speed the last
        // one reached.
        SetUp();
        float fastest = 0.0f;
        // Long enough to reach the cap and then hold it: at 10 fps a walk gains 160 a frame, so
        // the second frame would make 320 and is cut to 300.
        for (int frame = 0; frame < 120; ++frame) {
            applyControls(c.keys, *player, *enemy, c.dt);
            // The final speed alone would hide an overshoot that was corrected a frame later.
            fastest = std::max(fastest, std::abs(player->hSpeed));
        }
        EXPECT_EQ(player->hSpeed, c.cap);
        EXPECT_EQ(fastest, std::abs(c.cap)) << "the speed never passes its cap";
        EXPECT_EQ(std::abs(enemy->hSpeed), 300.0f) << "the enemy's cap never changes";
        player->onGround = 1; // standing, so the state reads the horizontal speed alone
        player->calcPos(c.dt);
        EXPECT_EQ(player->state, std::abs(c.cap) == 450.0f ? 2 : 1);
    }
}

TEST_F(SimulationRules, EnemyVerticalSteeringStopsAtItsCap) {
    Controls keys;
    keys.up = true;
    frames(60, keys, 0.1f);
    // Up is negative, as y grows downwards.
    EXPECT_EQ(enemy->vSpeed, -300.0f);
}

TEST_F(SimulationRules, LettingGoOfShiftDropsToWalkingSpeedAFrameLater) {
    frames(60, holding(true, false, true), 1.0f / 60.0f);
    ASSERT_EQ(player->hSpeed, 450.0f);
    // The first frame without run still ends at 450; the second falls straight to 300 with no
    // easing between.
    applyControls(holding(true, false), *player, *enemy, 1.0f / 60.0f);
    EXPECT_EQ(player->hSpeed, 450.0f);
    applyControls(holding(true, false), *player, *enemy, 1.0f / 60.0f);
    EXPECT_EQ(player->hSpeed, 300.0f);
}

TEST_F(SimulationRules, ReleasedPlayerComesToRestWithoutCrossingZero) {
    struct Case {
        float framesPerSecond;
        float startSpeed;
        int framesToRest;
    };
    // Slowing takes 800 a second. At 30 fps that is 26.67 a frame, so 11 frames leave 6.67 and the
    // twelfth stops; at 10 fps one step of 80 outweighs the 3 left.
    const Case cases[] = {
        {100.0f, 300.0f, 38}, // 8 per frame down to 4, then the rest band
        {60.0f, 300.0f, 23},  // 6.67 left, and the next step would cross zero
        {30.0f, 300.0f, 12},  {30.0f, -300.0f, 12}, {10.0f, 3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.framesPerSecond << " fps from " << c.startSpeed);
        SetUp();
        player->hSpeed = c.startSpeed;
        player->state = 1;
        int frame = 0;
        // The limit makes a player who never stops fail the count below instead of hanging the
        // test.
        while (player->hSpeed != 0.0f && frame < 1000) {
            applyControls(Controls(), *player, *enemy, 1.0f / c.framesPerSecond);
            ++frame;
            // Multiplying by the starting speed makes one check serve both directions: the product
            // turns negative only once the sign flips.
            ASSERT_GE(player->hSpeed * c.startSpeed, 0.0f) << "turned round at frame " << frame;
        }
        EXPECT_EQ(frame, c.framesToRest);
        EXPECT_EQ(player->state, 0);
    }
}

// Unlike the player, the enemy has no slowing down on release.
TEST_F(SimulationRules, EnemyKeepsItsSpeedWhenNoKeyIsHeld) {
    enemy->hSpeed = 120.0f;
    enemy->vSpeed = -40.0f;
    frames(10, Controls(), 1.0f / 60.0f);
    EXPECT_EQ(enemy->hSpeed, 120.0f);
    EXPECT_EQ(enemy->vSpeed, -40.0f);
}

TEST_F(SimulationRules, LongFrameFromRestMovesSixteenPixels) {
    applyControls(holding(true, false), *player, *enemy, 0.1f);
    EXPECT_FLOAT_EQ(player->hSpeed, 160.0f);
    const float before = player->Position.x;
    player->calcPos(0.1f);
    // The whole frame moves at the speed just gained, 160 × 0.1 = 16, not at the average of old
    // and new.
    EXPECT_FLOAT_EQ(player->Position.x - before, 16.0f);
}

TEST_F(SimulationRules, SpaceJumpsOnlyFromTheGround) {
    Controls keys;
    keys.jump = true;
    player->onGround = 0;
    player->vSpeed = 120.0f;
    applyControls(keys, *player, *enemy, 1.0f / 60.0f);
    EXPECT_EQ(player->vSpeed, 120.0f) << "no jump in mid-air";

    // A value of 2 allows the jump as well. The jump replaces the falling speed of 120 outright
    // and clears onGround, so holding the key cannot jump again in mid-air.
    player->onGround = 2;
    applyControls(keys, *player, *enemy, 1.0f / 60.0f);
    EXPECT_EQ(player->vSpeed, -800.0f);
    EXPECT_EQ(player->onGround, 0);
}

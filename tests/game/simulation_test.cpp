// The per-frame rules the keys drive, run with given key states and steady frame times.
#include "simulation.h"

#include "enemy.h"
#include "player.h"

#include "glContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
Controls holding(bool right, bool left, bool run = false) {
    Controls keys;
    keys.right = right;
    keys.left = left;
    keys.run = run;
    return keys;
}

class SimulationRules : public ::testing::Test {
protected:
    // Also called by hand inside the loops of table-driven tests, because gtest runs it once per
    // test and not once per case. Each call replaces both actors with fresh ones.
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        player = std::make_unique<Player>(glm::vec2(900.0f, 1500.0f), glm::vec2(192.0f, 192.0f));
        enemy = std::make_unique<Enemy>(glm::vec2(100.0f, 2100.0f), glm::vec2(96.0f, 96.0f));
    }

    // Applies the keys only. Nothing here calls calcPos, so speeds change while the actors are not
    // moved by a position step.
    void frames(int count, const Controls& keys, float dt) {
        for (int i = 0; i < count; ++i) {
            applyControls(keys, *player, *enemy, dt);
        }
    }

    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
};
} // namespace

// Holds all four direction keys at once, so each pair of opposites has to be settled. Positive
// speeds point right and down.
TEST_F(SimulationRules, DWinsOverAAndSWinsOverW) {
    Controls keys = holding(true, true);
    keys.up = true;
    keys.down = true;
    frames(3, keys, 1.0f / 60.0f);
    EXPECT_GT(player->hSpeed, 0.0f);
    EXPECT_EQ(player->direction, 1);
    EXPECT_GT(enemy->hSpeed, 0.0f);
    EXPECT_EQ(enemy->direction, 1);
    EXPECT_GT(enemy->vSpeed, 0.0f) << "S steers the enemy down";
    EXPECT_EQ(player->vSpeed, 0.0f) << "W and S never steer the player";
}

// Speed grows by 1600 px/s each second. At 60 fps that is 26.67 a frame, so the twelfth frame
// would reach 320 and is held at 300; at 10 fps running goes 160, 320, then 450 instead of 480.
// The 120 frames leave ample time at the cap.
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
        SetUp();
        float fastest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            applyControls(c.keys, *player, *enemy, c.dt);
            // Tracks the peak over the whole run, as the final speed alone would hide an overshoot
            // that was later corrected.
            fastest = std::max(fastest, std::abs(player->hSpeed));
        }
        EXPECT_EQ(player->hSpeed, c.cap);
        EXPECT_EQ(fastest, std::abs(c.cap)) << "the speed never passes its cap";
        EXPECT_EQ(std::abs(enemy->hSpeed), 300.0f) << "the enemy's cap never changes";
        player->onGround = 1; // standing, so the state reads the horizontal speed alone
        player->calcPos(c.dt);
        // State 2 stands for running speed and 1 for walking speed, in either direction.
        EXPECT_EQ(player->state, std::abs(c.cap) == 450.0f ? 2 : 1);
    }
}

TEST_F(SimulationRules, EnemyVerticalSteeringStopsAtItsCap) {
    Controls keys;
    keys.up = true;
    // Six seconds of steering, far longer than the cap needs. Up is negative.
    frames(60, keys, 0.1f);
    EXPECT_EQ(enemy->vSpeed, -300.0f);
}

TEST_F(SimulationRules, LettingGoOfShiftDropsToWalkingSpeedAFrameLater) {
    frames(60, holding(true, false, true), 1.0f / 60.0f);
    ASSERT_EQ(player->hSpeed, 450.0f);
    applyControls(holding(true, false), *player, *enemy, 1.0f / 60.0f);
    // The first frame without Shift still ends at 450. The next lands on exactly 300 in one step,
    // where the ordinary slowing of a released player would take about a dozen frames.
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
    // Slowing takes off 800 px/s each second. At 30 fps that is 26.67 a frame, so 11 frames leave
    // 6.67 of 300 and the twelfth ends at rest. At 10 fps a step is 80, far more than the 3 that
    // remain, so one frame is enough.
    const Case cases[] = {
        {100.0f, 300.0f, 38}, // 8 per frame down to 4, then the rest band
        {60.0f, 300.0f, 23},  // 6.67 left, and the next step would cross zero
        {30.0f, 300.0f, 12},  {30.0f, -300.0f, 12}, {10.0f, 3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.framesPerSecond << " fps from " << c.startSpeed);
        SetUp();
        player->hSpeed = c.startSpeed;
        // Starts in the walking state, so the final 0 shows that applyControls itself resets it;
        // calcPos is never called here.
        player->state = 1;
        int frame = 0;
        // The limit ends the loop if the speed never reaches zero, and the frame count check then
        // fails.
        while (player->hSpeed != 0.0f && frame < 1000) {
            applyControls(Controls(), *player, *enemy, 1.0f / c.framesPerSecond);
            ++frame;
            // The product is negative only when the speed has changed sign since the start, so one
            // check serves both directions.
            ASSERT_GE(player->hSpeed * c.startSpeed, 0.0f) << "turned round at frame " << frame;
        }
        EXPECT_EQ(frame, c.framesToRest);
        EXPECT_EQ(player->state, 0);
    }
}

// Unlike the player, the enemy is not slowed on release; its speeds must come through ten frames
// unchanged.
TEST_F(SimulationRules, EnemyKeepsItsSpeedWhenNoKeyIsHeld) {
    enemy->hSpeed = 120.0f;
    enemy->vSpeed = -40.0f;
    frames(10, Controls(), 1.0f / 60.0f);
    EXPECT_EQ(enemy->hSpeed, 120.0f);
    EXPECT_EQ(enemy->vSpeed, -40.0f);
}

// The controls first raise the speed to 1600 * 0.1 = 160 px/s, and calcPos then moves by that new
// speed: 160 * 0.1 = 16 px. Averaging the old and new speeds would give 8.
TEST_F(SimulationRules, LongFrameFromRestMovesSixteenPixels) {
    applyControls(holding(true, false), *player, *enemy, 0.1f);
    EXPECT_FLOAT_EQ(player->hSpeed, 160.0f);
    const float before = player->Position.x;
    player->calcPos(0.1f);
    EXPECT_FLOAT_EQ(player->Position.x - before, 16.0f);
}

TEST_F(SimulationRules, SpaceJumpsOnlyFromTheGround) {
    Controls keys;
    keys.jump = true;
    player->onGround = 0;
    player->vSpeed = 120.0f;
    applyControls(keys, *player, *enemy, 1.0f / 60.0f);
    EXPECT_EQ(player->vSpeed, 120.0f) << "no jump in mid-air";

    // A value of 2 counts as standing just as 1 does. The jump sets it to 0, the value that
    // refused a jump above.
    player->onGround = 2;
    applyControls(keys, *player, *enemy, 1.0f / 60.0f);
    EXPECT_EQ(player->vSpeed, -800.0f);
    EXPECT_EQ(player->onGround, 0);
}

namespace {
// Positions far from the origin round differently either way; far below a pixel.
constexpr float sameSpot = 0.01f; // px

// One stretch of a scripted run: the keys, as seen from the direction the run goes, for a number
// of frames.
struct Stretch {
    bool toward;   // D going right, A going left
    bool vertical; // S going right, W going left: the enemy's steering, mirrored as well
    bool run;      // Left Shift
    int frames;
};

// The script is played once in each direction. The final speed is checked for the rightward run
// alone, and the leftward run is compared with that one.
struct MirrorCase {
    const char* what;
    float dt;
    std::vector<Stretch> script;
    float finalSpeed; // px/s, of the player going right
};

// Everything a run leaves on the two actors that a direction could change, one frame of it.
struct Seen {
    // The moved fields are distances from the start, since positions themselves do not change sign
    // when a run is mirrored.
    float playerSpeed, playerMoved, enemySpeed, enemyMoved, enemyVertical;
    int playerFacing, enemyFacing, state, tile;
    glm::vec4 uvs;
};
} // namespace

// Plays each script going right and then left, recording both actors after each frame, and
// compares the two recordings frame by frame. Speeds, distances and facings must be negated, while
// state and tile must be equal.
TEST_F(SimulationRules, EveryRuleOfTheKeysActsTheSameGoingLeftAsGoingRight) {
    // The final speeds follow from gaining 1600 and losing 800 px/s each second. One step at 60
    // fps gives 26.67. At 100 fps, 37 slowing frames of 8 take 300 down to 4, one frame short of
    // rest. At 30 fps, 450 is used up in 17 frames, well within the 30 given.
    const MirrorCase cases[] = {
        {"the first step from rest", 1.0f / 60.0f, {{true, true, false, 1}}, 1600.0f / 60.0f},
        {"walking up to the cap and holding it", 1.0f / 60.0f, {{true, true, false, 40}}, 300.0f},
        {"running up to the cap at 10 fps", 0.1f, {{true, true, true, 12}}, 450.0f},
        {"letting go of Shift at running speed",
         1.0f / 60.0f,
         {{true, false, true, 40}, {true, false, false, 3}},
         300.0f},
        {"slowing to rest from walking at 100 fps",
         0.01f,
         {{true, false, false, 40}, {false, false, false, 37}},
         4.0f},
        {"slowing to rest from running at 30 fps",
         1.0f / 30.0f,
         {{true, false, true, 30}, {false, false, false, 30}},
         0.0f},
    };
    for (const MirrorCase& c : cases) {
        std::vector<Seen> seen[2];
        for (int direction : {+1, -1}) {
            // Fresh actors for each direction, so the leftward run inherits no speed, position or
            // animation progress from the rightward one.
            SetUp();
            std::vector<Seen>& frames = seen[direction > 0 ? 0 : 1];
            // Copies taken before the first step, because Position changes as the run goes on.
            const glm::vec2 playerStart = player->Position, enemyStart = enemy->Position;
            for (const Stretch& stretch : c.script) {
                Controls keys;
                keys.right = stretch.toward && direction > 0;
                keys.left = stretch.toward && direction < 0;
                // Down goes with right and up with left, so the enemy's vertical speed changes
                // sign together with its horizontal speed.
                keys.down = stretch.vertical && direction > 0;
                keys.up = stretch.vertical && direction < 0;
                keys.run = stretch.run;
                for (int frame = 0; frame < stretch.frames; ++frame) {
                    // The keys set the speeds, calcPos moves the actors by them, and the sprites
                    // are updated last, so each record describes one finished frame.
                    applyControls(keys, *player, *enemy, c.dt);
                    player->onGround = 1; // standing, with no terrain to land on
                    player->calcPos(c.dt);
                    enemy->calcPos(c.dt);
                    player->animSprite(c.dt);
                    enemy->animSprite(c.dt);
                    frames.push_back({player->hSpeed, player->Position.x - playerStart.x,
                                      enemy->hSpeed, enemy->Position.x - enemyStart.x,
                                      enemy->vSpeed, player->direction, enemy->direction,
                                      player->state, player->index, player->spriteUVs});
                }
            }
        }
        SCOPED_TRACE(c.what);
        const std::vector<Seen>&right = seen[0], &left = seen[1];
        // Equal lengths keep the shared index below within both recordings.
        ASSERT_EQ(right.size(), left.size());
        // Ties the run to a known number: two runs in which nobody moved would also mirror each
        // other perfectly.
        EXPECT_FLOAT_EQ(right.back().playerSpeed, c.finalSpeed);
        EXPECT_EQ(right.back().playerFacing, 1);
        for (size_t frame = 0; frame < right.size(); ++frame) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame + 1);
            const Seen &r = right[frame], &l = left[frame];
            // Speeds build up from zero and rounding is symmetric about it, so exact negation is
            // required. At rest, zero and minus zero compare equal.
            ASSERT_EQ(l.playerSpeed, -r.playerSpeed);
            ASSERT_NEAR(l.playerMoved, -r.playerMoved, sameSpot);
            ASSERT_EQ(l.enemySpeed, -r.enemySpeed);
            ASSERT_NEAR(l.enemyMoved, -r.enemyMoved, sameSpot);
            ASSERT_EQ(l.enemyVertical, -r.enemyVertical);
            ASSERT_EQ(l.playerFacing, -r.playerFacing);
            ASSERT_EQ(l.enemyFacing, -r.enemyFacing);
            ASSERT_EQ(l.state, r.state);
            ASSERT_EQ(l.tile, r.tile);
            // The same tile, drawn mirrored: its left and right texture edges swap.
            ASSERT_EQ(l.uvs, glm::vec4(r.uvs.z, r.uvs.y, r.uvs.x, r.uvs.w));
        }
    }
}

/*
 * Checks the player's motion and animation by setting speeds and the ground count directly, with
 * no collision code involved. calcPos reads onGround to choose between a standing frame and a
 * falling one, moves the player and sets the state; animSprite then advances the clock and picks
 * the tile. On the ground the tile comes from the clock, in the air from vSpeed measured against
 * jumpStrength. Since calcPos clears onGround, a test must set it again before every frame that is
 * meant to stand.
 */
#include "player.h"

#include "actorMotion.h"
#include "glContext.h"
#include "support/expectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {
constexpr float frame60 = 1.0f / 60.0f; // s
const glm::vec2 start{900.0f, 1500.0f};
const glm::vec2 playerSize{192.0f, 192.0f};

class PlayerMotion : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no Player is built without a GL
    // context.
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }
};

void expectBody(const c2AABB& body, glm::vec2 min, glm::vec2 max) {
    EXPECT_FLOAT_EQ(body.min.x, min.x);
    EXPECT_FLOAT_EQ(body.min.y, min.y);
    EXPECT_FLOAT_EQ(body.max.x, max.x);
    EXPECT_FLOAT_EQ(body.max.y, max.y);
}
} // namespace

TEST_F(PlayerMotion, TheClockStandsStillThroughTheFirstFall) {
    Player player(start, playerSize);
    // The first frame is always airborne; the clock must not move before the first landing.
    player.calcPos(frame60);
    // animSpeed starts at 0, so the clock gains nothing. One frame of gravity gives 1600 / 60 =
    // 26.67, a slow fall, which is tile 114.
    player.animSprite(frame60);
    EXPECT_EQ(player.state, MoveState::Airborne);
    EXPECT_EQ(player.animTime, 0.0f);
    EXPECT_EQ(player.index, 114);
}

TEST_F(PlayerMotion, StateFollowsTheSpeedAroundTheRunningThreshold) {
    const float justBelowRunning = std::nextafter(450.0f, 0.0f);
    struct StateCase {
        float hSpeed;
        bool standing;
        int state;
    };
    // The threshold counts as running in both directions, negative zero compares equal to zero and
    // so idles, and in the air the horizontal speed plays no part.
    const StateCase cases[] = {
        {0.0f, true, MoveState::Idle},
        {-0.0f, true, MoveState::Idle},
        {0.01f, true, MoveState::Walking},
        {-0.01f, true, MoveState::Walking},
        {justBelowRunning, true, MoveState::Walking},
        {-justBelowRunning, true, MoveState::Walking},
        {450.0f, true, MoveState::Running},
        {-450.0f, true, MoveState::Running},
        {476.67f, true, MoveState::Running},
        {0.0f, false, MoveState::Airborne},
        {450.0f, false, MoveState::Airborne},
    };
    Player player(start, playerSize);
    for (const StateCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "hSpeed " << c.hSpeed << (c.standing ? " standing" : " in the air"));
        player.hSpeed = c.hSpeed;
        // Set for each case because the calcPos call of the case before has cleared it.
        player.onGround = c.standing ? 1 : 0;
        player.calcPos(frame60);
        EXPECT_EQ(player.state, c.state);
    }
}

TEST_F(PlayerMotion, StandingFrameStopsTheFallAndClearsTheGroundCount) {
    Player player(start, playerSize);
    player.onGround = 2;
    player.vSpeed = 300.0f;
    player.hSpeed = 120.0f;
    // The fall speed is zeroed before the move; otherwise 300 px/s would carry the player 30 px
    // down in this 0.1 s step.
    player.calcPos(0.1f);

    EXPECT_EQ(player.vSpeed, 0.0f);
    // Any count above zero means standing, and it lasts for one frame: unless it is raised again,
    // the next calcPos treats the player as airborne.
    EXPECT_EQ(player.onGround, 0);
    EXPECT_FLOAT_EQ(player.Position.x, 912.0f);
    EXPECT_EQ(player.Position.y, 1500.0f) << "no gravity on a standing frame";
    // The box is inset 50 px at the left, top and right (192 - 50 = 142), but its bottom is the
    // sprite's bottom, 1500 + 192 = 1692.
    expectBody(player.playerBody, {player.Position.x + 50.0f, 1550.0f},
               {player.Position.x + 142.0f, 1692.0f});
}

TEST_F(PlayerMotion, JumpShowsEachAirborneTileForItsRunOfFrames) {
    // At 60 frames per second the 5th and the 30th frame after the jump fall exactly on band edges
    // (-666.67 and 0) in exact arithmetic, so rounding decides them: single-precision steps of
    // gravity leave the 5th just past the first edge and the 30th just past the apex.
    Player player(start, playerSize);
    // The ground count is still 0, so gravity acts from the first calcPos and the first speed
    // shown is -773.33, not -800.
    player.vSpeed = player.jumpStrength;

    std::vector<std::pair<int, int>> runs; // tile, frames shown
    for (int frame = 0; frame < 120; ++frame) {
        player.calcPos(frame60);
        player.animSprite(frame60);
        ASSERT_EQ(player.state, MoveState::Airborne);
        if (player.index == 115) {
            break;
        }
        // A new run opens whenever the tile changes, so a tile that came back later would add an
        // entry and fail the comparison.
        if (runs.empty() || runs.back().first != player.index) {
            runs.push_back({player.index, 0});
        }
        ++runs.back().second;
    }
    // After n frames the speed is about -800 + 26.67 n. Frame 4 is at -693.33 and still shows 110;
    // frame 13, at -453.33, is the last before the edge at -444.44, which gives 111 its nine
    // frames. Frame 37, at 186.67, passes the last edge at 177.78 and ends the loop.
    const std::vector<std::pair<int, int>> expected = {
        {110, 4}, {111, 9}, {112, 10}, {113, 6}, {114, 7}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(player.index, 115);
}

TEST_F(PlayerMotion, AirborneBandsIncludeTheirEdgesAndTheFirstBandWins) {
    // A jump of -900 puts every band edge on a whole number: -900, -750, -500, -200, 0, 200.
    struct BandCase {
        float vSpeed;
        int tile;
    };
    // Speeds on an edge shared by two bands take the earlier tile, so -750 shows 110. A rise
    // faster than the jump itself lies in no band and shows tile 100, while the last band has no
    // upper limit.
    const BandCase cases[] = {
        {-900.5f, 100}, {-900.0f, 110}, {-750.0f, 110}, {-749.9f, 111}, {-500.0f, 111},
        {-499.9f, 112}, {-200.0f, 112}, {-199.9f, 113}, {0.0f, 113},    {0.1f, 114},
        {200.0f, 114},  {200.1f, 115},  {5000.0f, 115},
    };
    Player player(start, playerSize);
    // The edges are fractions of jumpStrength: the first inner one is 5/6 of it, -750 here and
    // -666.67 for the usual -800.
    player.jumpStrength = -900.0f;
    player.animSpeed = 6.5f;
    for (const BandCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vSpeed " << c.vSpeed);
        // The state is set directly because calcPos would add gravity and push vSpeed off the edge
        // under test.
        player.state = MoveState::Airborne;
        player.vSpeed = c.vSpeed;
        float clockBefore = player.animTime;
        player.animSprite(0.1f);
        EXPECT_EQ(player.index, c.tile);
        EXPECT_EQ(player.numTiles, 1);
        EXPECT_EQ(player.animSpeed, 6.5f) << "the air keeps the last animation's pace";
        EXPECT_FLOAT_EQ(player.animTime, clockBefore + 0.65f);
    }
}

TEST_F(PlayerMotion, FallFromRestReachesTheTerminalSpeedAndHoldsItExactly) {
    for (float dt : {frame60, 1.0f / 30.0f, 0.1f}) {
        SCOPED_TRACE(::testing::Message() << "dt " << dt);
        Player player(start, playerSize);
        // 2000 / 1600 = 1.25 s, which is 75 frames at 1/60 s, 38 at 1/30 s (37.5 rounded up) and
        // 13 at 0.1 s. The checks below allow one frame either way for rounding.
        const int framesToReach = static_cast<int>(std::ceil(2000.0f / (1600.0f * dt)));
        int reachedOn = -1;
        for (int frame = 1; frame <= framesToReach + 60; ++frame) {
            float before = player.vSpeed;
            player.calcPos(dt);
            ASSERT_LE(player.vSpeed, 2000.0f) << "frame " << frame;
            if (reachedOn < 0) {
                ASSERT_GT(player.vSpeed, before) << "frame " << frame;
                if (player.vSpeed == 2000.0f) {
                    reachedOn = frame;
                }
            } else {
                // Exact equality holds because the speed is capped: at 1/30 s, frame 38 would
                // otherwise reach 2026.67.
                ASSERT_EQ(player.vSpeed, 2000.0f) << "frame " << frame;
            }
        }
        EXPECT_GE(reachedOn, framesToReach - 1);
        EXPECT_LE(reachedOn, framesToReach + 1);
    }
}

TEST_F(PlayerMotion, GroundAnimationsCycleTheirOwnTilesAtTheirOwnPace) {
    struct AnimationCase {
        float hSpeed;
        int firstTile;
        int numTiles;
        float animSpeed;
    };
    const AnimationCase cases[] = {
        {0.0f, 50, 6, 4.0f},
        {150.0f, 40, 8, 6.5f},
        {-450.0f, 80, 14, 12.0f},
    };
    Player player(start, playerSize);
    for (const AnimationCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hSpeed " << c.hSpeed);
        player.hSpeed = c.hSpeed;
        player.onGround = 1;
        player.calcPos(0.0f);

        // The case before leaves the clock several cycles on, which would offset this one's tile.
        player.animTime = 0.0f;
        player.animSprite(0.5f);
        EXPECT_FLOAT_EQ(player.animTime, 0.5f * c.animSpeed);
        EXPECT_EQ(player.numTiles, c.numTiles);
        // Half a second moves the walk's clock to 3.25, cut to 3, so it shows tile 43.
        EXPECT_EQ(player.index, c.firstTile + static_cast<int>(0.5f * c.animSpeed));

        // The clock runs on through animation changes and only the tile it points at wraps.
        player.animTime = c.numTiles - 0.5f;
        player.animSprite(0.0f);
        EXPECT_EQ(player.index, c.firstTile + c.numTiles - 1);
        // Three cycles and 1.25 tiles: for idle 19.25 is cut to 19, and 19 % 6 = 1 gives tile 51.
        player.animTime = 3.0f * c.numTiles + 1.25f;
        player.animSprite(0.0f);
        EXPECT_EQ(player.index, c.firstTile + 1);
    }
}

TEST_F(PlayerMotion, FacingLeftMirrorsTheTile) {
    struct FacingCase {
        int direction;
        glm::vec4 rect;
    };
    // Mirroring swaps the left and right u and leaves v alone. It follows direction, not the sign
    // of hSpeed, which stays positive here; 0 faces right.
    const FacingCase cases[] = {
        {-1, {0.1f, 4.0f / 12.0f, 0.0f, 3.0f / 12.0f}},
        {1, {0.0f, 4.0f / 12.0f, 0.1f, 3.0f / 12.0f}},
        {0, {0.0f, 4.0f / 12.0f, 0.1f, 3.0f / 12.0f}},
    };
    Player player(start, playerSize);
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction);
        player.direction = c.direction;
        player.hSpeed = 150.0f;
        player.onGround = 1;
        player.calcPos(0.0f);
        player.animTime = 0.0f;
        player.animSprite(0.0f);
        ASSERT_EQ(player.index, 40);
        expectRect(player.spriteUVs, c.rect);
    }
}

TEST_F(PlayerMotion, FirstFrameInTheAirShowsTheBandsOwnTileWhateverTheClock) {
    // The walk and the run have more tiles than the air, so a clock read against them would
    // offset the airborne tile; the clock is set so that it points well into both.
    struct TakeOffCase {
        const char* what;
        float hSpeed;
        float vSpeed; // the speed the player leaves the ground with
        int tile;
    };
    // The airborne frame adds 26.67 to vSpeed before the tile is picked: a jump shows -773.33, a
    // ledge 26.67, and the last case 326.67, beyond the edge at 177.78.
    const TakeOffCase cases[] = {
        {"jumping out of a walk", 150.0f, -800.0f, 110},
        {"jumping out of a run", 450.0f, -800.0f, 110},
        {"walking off a ledge", 150.0f, 0.0f, 114},
        {"running off a ledge", -450.0f, 0.0f, 114},
        {"leaving the ground on the way down out of a run", 450.0f, 300.0f, 115},
    };
    for (const TakeOffCase& c : cases) {
        SCOPED_TRACE(c.what);
        Player player(start, playerSize);
        player.hSpeed = c.hSpeed;
        player.onGround = 1;
        player.calcPos(frame60);
        player.animTime = 5.5f;
        player.animSprite(frame60);
        ASSERT_NE(player.state, MoveState::Airborne);
        ASSERT_GT(player.numTiles, 5);
        // The walk starts at tile 40 and the run at 80, so the remainder is the offset into the
        // animation, 5 for both.
        ASSERT_NE(player.index % 10, 0) << "the clock must point past the first tile";

        player.onGround = 0;
        // Set only after the standing frame, which would have zeroed it.
        player.vSpeed = c.vSpeed;
        player.calcPos(frame60);
        player.animSprite(frame60);
        EXPECT_EQ(player.state, MoveState::Airborne);
        EXPECT_EQ(player.index, c.tile);
    }
}

// The shipped level played on the simulation alone, at the frame times players' displays give the
// game and at the longest frame it takes, its 0.1 s cap: the player lands, then a search over key
// presses finds runs and jumps that reach each end of the level. No frame of it, nor of the jumps
// against every wall it meets and both end walls, may take the player out of the level or higher
// than one jump above the highest place to stand.
#include "report/reachSearch.h"

#include "report/levelReport.h"

#include "actorMotion.h"
#include "enemy.h"
#include "player.h"
#include "sceneStart.h"
#include "world.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
constexpr float groundTop = 1696.0f; // px, the top of the ground row under the start

class Playthrough : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        captureStdout([&] {
            world = std::make_unique<World>("../terrainFile/terrain.txt", SceneStart::blockSize);
            player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
            enemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
        });
        ASSERT_FALSE(world->objects.empty());
        limits = reachLimitsFor(*world, *player);
    }

    std::unique_ptr<World> world;
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    ReachLimits limits{};
};

std::vector<float> everyFrameTime() {
    std::vector<float> frameTimes = playersFrameTimes;
    frameTimes.push_back(0.1f);
    return frameTimes;
}

std::string frameRateName(const ::testing::TestParamInfo<float>& info) {
    return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) + "fps";
}
} // namespace

TEST_P(Playthrough, PlayerLandsOnTheGroundWithinASecond) {
    ReachSearch search(*world, limits, GetParam());
    ASSERT_TRUE(search.land(*player, *enemy)) << search.fault();
    EXPECT_EQ(player->vSpeed, 0.0f);
    EXPECT_FLOAT_EQ(player->Position.y + player->Size.y, groundTop) << "standing on the ground row";
}

TEST_P(Playthrough, RunsAndJumpsReachBothEndsOfTheLevel) {
    ReachSearch search(*world, limits, GetParam());
    ASSERT_TRUE(search.land(*player, *enemy)) << search.fault();
    ASSERT_TRUE(search.reachEnd(*player, *enemy, +1)) << search.fault();
    EXPECT_TRUE(search.reachEnd(*player, *enemy, -1)) << search.fault();
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, Playthrough, ::testing::ValuesIn(everyFrameTime()),
                         frameRateName);

// The limits are only worth their checks if breaking them stops the search: each row narrows one
// limit to where the shipped level's ordinary play crosses it.
TEST(PlaythroughLimits, EveryLimitStopsTheSearchWithItsFault) {
    ASSERT_NE(ensureGlContext(), nullptr);
    std::unique_ptr<World> world;
    captureStdout([&] {
        world = std::make_unique<World>("../terrainFile/terrain.txt", SceneStart::blockSize);
    });
    struct Case {
        const char* fault;
        int direction;
        void (*narrow)(ReachLimits&);
    };
    const Case cases[] = {
        {"past its left end", -1, [](ReachLimits& l) { l.left = 600.0f; }},
        {"past its right end", +1, [](ReachLimits& l) { l.right = 1400.0f; }},
        {"fell out of the level", +1, [](ReachLimits& l) { l.bottom = groundTop - 1.0f; }},
        {"rose more than one jump", +1, [](ReachLimits& l) { l.highestFeet = groundTop - 100.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Player player(SceneStart::playerStart, SceneStart::playerSize);
        Enemy enemy(SceneStart::enemyStart, SceneStart::enemySize);
        ReachLimits limits = reachLimitsFor(*world, player);
        c.narrow(limits);
        ReachSearch search(*world, limits, 1.0f / 60);
        const bool reached =
            search.land(player, enemy) && search.reachEnd(player, enemy, c.direction);
        EXPECT_FALSE(reached);
        EXPECT_NE(search.fault().find(c.fault), std::string::npos) << search.fault();
    }
}

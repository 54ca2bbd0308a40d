// The search steps a frame over just the blocks its actors can meet. That must leave the actors
// exactly where the game's frame over every block leaves them, frame after frame, at any frame
// time: a block missed at a fast fall, a long frame or a column's overlap would show as a drift.
#include "report/nearbyBlocks.h"

#include "enemy.h"
#include "player.h"
#include "sceneStart.h"
#include "simulation.h"
#include "world.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {
// Keys that change every few frames, the same on every run: walks, runs, jumps held and tapped,
// and the enemy steered up and down.
class KeyScript {
public:
    Controls next() {
        if (framesLeft-- <= 0) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t bits = state >> 8;
            keys = Controls();
            keys.right = (bits & 3u) == 1u;
            keys.left = (bits & 3u) == 2u;
            keys.run = (bits & 4u) != 0u;
            keys.jump = (bits & 24u) != 0u;
            keys.up = (bits & 32u) != 0u;
            keys.down = (bits & 64u) != 0u;
            framesLeft = static_cast<int>((bits >> 7) % 40u);
        }
        return keys;
    }

private:
    std::uint32_t state = 12345u;
    Controls keys;
    int framesLeft = 0;
};

template <class Actor>
void expectSame(const Actor& got, const Actor& want, const char* who, int frame) {
    ASSERT_TRUE(got.Position == want.Position && got.hSpeed == want.hSpeed &&
                got.vSpeed == want.vSpeed && got.onGround == want.onGround)
        << who << " differs on frame " << frame << ": at (" << got.Position.x << ", "
        << got.Position.y << ") not (" << want.Position.x << ", " << want.Position.y << ")";
}

class BlocksOfTheShippedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        captureStdout([&] {
            world = std::make_unique<World>("../terrainFile/terrain.txt", SceneStart::blockSize);
        });
        nearby = std::make_unique<NearbyBlocks>(*world);
    }

    std::unique_ptr<World> world;
    std::unique_ptr<NearbyBlocks> nearby;
};
} // namespace

TEST_F(BlocksOfTheShippedLevel, AFrameOverTheBlocksMetIsTheGamesFrameOverEveryBlock) {
    const size_t everyBlock = world->objects.size();
    // From the start, and from high in the sky, so that falls reach their full speed.
    const glm::vec2 starts[] = {SceneStart::playerStart,
                                SceneStart::playerStart - glm::vec2(0, 1200)};
    for (const float dt : {1.0f / 240.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.1f, 1.0f}) {
        for (const glm::vec2 start : starts) {
            SCOPED_TRACE(testing::Message() << "frame time " << dt << ", start y " << start.y);
            std::unique_ptr<Player> gamePlayer, searchPlayer;
            std::unique_ptr<Enemy> gameEnemy, searchEnemy;
            captureStdout([&] {
                gamePlayer = std::make_unique<Player>(start, SceneStart::playerSize);
                searchPlayer = std::make_unique<Player>(start, SceneStart::playerSize);
                gameEnemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
                searchEnemy =
                    std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
            });
            KeyScript script;
            const int frames = static_cast<int>(60.0f / dt > 6000.0f ? 6000.0f : 60.0f / dt);
            for (int frame = 0; frame < frames; ++frame) {
                const Controls keys = script.next();
                Player* game = gamePlayer.get();
                Enemy* gameFoe = gameEnemy.get();
                Player* search = searchPlayer.get();
                Enemy* searchFoe = searchEnemy.get();
                applyControls(keys, *game, *gameFoe, dt);
                applyControls(keys, *search, *searchFoe, dt);
                advanceActors(game, gameFoe, *world, dt);
                nearby->advanceActors(search, searchFoe, dt);
                expectSame(*search, *game, "the player", frame);
                expectSame(*searchFoe, *gameFoe, "the enemy", frame);
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
            ASSERT_EQ(world->objects.size(), everyBlock)
                << "the world keeps every block between frames";
        }
    }
}

// Every block whose box meets an area, and no other, in the world's order: areas of every size
// from a point to several blocks, on block faces, in the sky and off the level's edges.
TEST_F(BlocksOfTheShippedLevel, AnAreaMeetsExactlyTheBlocksItTouches) {
    const float block = SceneStart::blockSize.x;
    for (float x = -3 * block; x < 220 * block; x += 37.0f) {
        for (float y = -3 * block; y < 80 * block; y += 53.0f) {
            for (const c2v size : {c2v{0, 0}, c2v{1, 1}, c2v{block, block}, c2v{150, 260}}) {
                const c2AABB area{{x, y}, {x + size.x, y + size.y}};
                std::vector<Object*> touched;
                for (Object* object : world->objects) {
                    const c2AABB& box = object->objectBody;
                    if (area.min.x <= box.max.x && box.min.x <= area.max.x &&
                        area.min.y <= box.max.y && box.min.y <= area.max.y) {
                        touched.push_back(object);
                    }
                }
                ASSERT_EQ(nearby->meeting({area}), touched) << "area at (" << x << ", " << y << ")";
            }
        }
    }
    Object* const some = world->objects[world->objects.size() / 2];
    const c2AABB face = some->objectBody;
    const std::vector<Object*> met =
        nearby->meeting({{{face.max.x, face.min.y}, {face.max.x + 5, face.min.y + 5}}});
    EXPECT_NE(std::find(met.begin(), met.end(), some), met.end())
        << "a box touching a block's face meets it";
}

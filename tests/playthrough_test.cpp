// The shipped level played on the simulation alone: the player lands, then a search over key
// presses finds runs and jumps that reach each end of the level, and no move ever leaves it.
#include "simulation.h"

#include "enemy.h"
#include "player.h"
#include "world.h"

#include "support/capture.h"
#include "support/glContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <queue>
#include <set>
#include <tuple>

namespace {
constexpr float dt = 1.0f / 60.0f;
constexpr int framesPerSecond = 60;
constexpr float boxInset = 50.0f; // px, the collision box inside the sprite

struct Box {
    float left, top, right, bottom;
};

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        captureStdout([&] {
            world = std::make_unique<World>("../terrainFile/terrain.txt", glm::vec2(32.0f, 32.0f));
        });
        ASSERT_FALSE(world->objects.empty());
        player = new Player({900.0f, 1500.0f}, {192.0f, 192.0f});
        enemy = new Enemy({100.0f, 2100.0f}, {96.0f, 96.0f});
        for (const Object* block : world->objects) {
            levelLeft = std::min(levelLeft, block->position.x);
            levelRight = std::max(levelRight, block->position.x + block->size.x);
            levelBottom = std::max(levelBottom, block->position.y + block->size.y);
        }
    }

    void TearDown() override {
        delete player;
        delete enemy;
    }

    // One frame of the game's own step; the player must never leave the level.
    void step(Player*& actor, Enemy*& other, const Controls& keys) {
        applyControls(keys, *actor, *other, dt);
        advanceActors(actor, other, *world, dt);
        const Box now = bodyOf(*actor);
        ASSERT_GE(now.left, levelLeft);
        ASSERT_LE(now.right, levelRight);
        ASSERT_LE(now.bottom, levelBottom);
    }

    static Box bodyOf(const Player& actor) {
        return {actor.Position.x + boxInset, actor.Position.y + boxInset,
                actor.Position.x + actor.Size.x - boxInset, actor.Position.y + actor.Size.y};
    }

    // Searches for key presses, held a sixth of a second at a time, that take the player from
    // its current state to within reach of one end of the level, trying the moves that get
    // closest first. The player is left where the found run ends.
    bool reachEnd(int direction) {
        struct Node {
            Player player;
            Enemy enemy;
            float remaining;
        };
        auto remainingTo = [&](const Player& p) {
            const Box box = bodyOf(p);
            return direction > 0 ? std::max(0.0f, levelRight - endReach - box.right)
                                 : std::max(0.0f, box.left - (levelLeft + endReach));
        };
        auto closer = [](const Node& a, const Node& b) { return a.remaining > b.remaining; };
        std::priority_queue<Node, std::vector<Node>, decltype(closer)> open(closer);
        std::set<std::tuple<int, int, int, int, int>> seen;
        open.push({*player, *enemy, remainingTo(*player)});

        const Controls moves[] = {
            keysFor(+1, true, false), keysFor(-1, true, false), keysFor(+1, true, true),
            keysFor(-1, true, true),  keysFor(+1, false, true), keysFor(-1, false, true),
            keysFor(0, false, true),  keysFor(0, false, false),
        };
        for (int expanded = 0; !open.empty() && expanded < maxExpansions; ++expanded) {
            Node node = open.top();
            open.pop();
            if (node.remaining == 0.0f) {
                *player = node.player;
                return true;
            }
            for (const Controls& keys : moves) {
                Node next = node;
                Player* actor = &next.player;
                Enemy* other = &next.enemy;
                for (int frame = 0; frame < framesPerMove; ++frame) {
                    step(actor, other, keys);
                    if (HasFatalFailure()) {
                        return false;
                    }
                }
                const Player& p = next.player;
                auto key = std::make_tuple(int(p.Position.x / 16), int(p.Position.y / 16),
                                           p.onGround != 0, int(std::lround(p.hSpeed / 150)),
                                           int(std::lround(p.vSpeed / 200)));
                if (seen.insert(key).second) {
                    next.remaining = remainingTo(p);
                    open.push(next);
                }
            }
        }
        return false;
    }

    static Controls keysFor(int direction, bool run, bool jump) {
        Controls keys;
        keys.right = direction > 0;
        keys.left = direction < 0;
        keys.run = run;
        keys.jump = jump;
        return keys;
    }

    static constexpr int framesPerMove = 10;
    static constexpr int maxExpansions = 5000;
    static constexpr float endReach = 4 * 32.0f; // px from the end wall counts as there

    std::unique_ptr<World> world;
    Player* player = nullptr;
    Enemy* enemy = nullptr;
    float levelLeft = 1e9f, levelRight = -1e9f, levelBottom = -1e9f;
};
} // namespace

TEST_F(Playthrough, PlayerLandsOnTheGroundWithinASecond) {
    int frame = 0;
    while (player->onGround == 0 && frame < framesPerSecond) {
        step(player, enemy, Controls());
        ++frame;
    }
    EXPECT_NE(player->onGround, 0) << "still falling after a second";
    EXPECT_EQ(player->vSpeed, 0.0f);
    EXPECT_FLOAT_EQ(player->Position.y + player->Size.y, 1696.0f) << "standing on the ground row";
}

TEST_F(Playthrough, RunsAndJumpsReachBothEndsOfTheLevel) {
    ASSERT_TRUE(reachEnd(+1)) << "no run reaches the right end";
    EXPECT_TRUE(reachEnd(-1)) << "no run from the right end gets back to the left end";
}

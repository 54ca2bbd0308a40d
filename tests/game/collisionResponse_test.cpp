#include "collisionResponse.h"

#include "enemy.h"
#include "object.h"
#include "player.h"

#include "glContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {
constexpr float blockSide = 192.0f;     // px
constexpr float frame60 = 1.0f / 60.0f; // s
const glm::vec2 actorStart{1000.0f, 600.0f};
const float startHSpeed = 200.0f;
const float startVSpeed = -300.0f;

// Terrain blocks for one test, each exactly its square.
class Blocks {
public:
    Object* add(glm::vec2 topLeft) {
        owned.push_back(std::make_unique<Object>(Texture(), topLeft, glm::vec2(blockSide), 0));
        return owned.back().get();
    }

private:
    std::vector<std::unique_ptr<Object>> owned;
};

class ActorCollision : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }

    Blocks blocks;
};

// The game's two entry points, so one table can run over both actors.
void collide(Player*& player, Object* object) {
    calcCollision(player, object);
}
void collide(Enemy*& enemy, Object* object) {
    calcCollisionE(enemy, object);
}
const c2AABB& bodyOf(const Player& player) {
    return player.playerBody;
}
const c2AABB& bodyOf(const Enemy& enemy) {
    return enemy.EnemyBody;
}

// The actor's box as the contact routine measures it: the enemy's inverted box is the strip
// between its two x values.
struct SeenBox {
    float left;
    float right;
    float top;
    float bottom;
    glm::vec2 centre() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
};

SeenBox seenBox(const c2AABB& body) {
    return {std::fmin(body.min.x, body.max.x), std::fmax(body.min.x, body.max.x), body.min.y,
            body.max.y};
}

enum class Response { Untouched, Landed, HeadBump, WallOnRight, WallOnLeft };

struct ResponseCase {
    const char* what;
    // Top-left corners of the blocks, placed against the actor's box.
    std::vector<glm::vec2> (*place)(const SeenBox& box);
    Response response;
    int onGround;
};

const ResponseCase responseCases[] = {
    {"standing exactly on a block",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{b.centre().x - blockSide / 2.0f, b.bottom}};
     },
     Response::Landed, 1},
    {"standing across the seam of two neighbouring blocks",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{b.centre().x - blockSide, b.bottom},
                                       {b.centre().x, b.bottom}};
     },
     Response::Landed, 2},
    {"head under the seam of two blocks",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{b.centre().x - blockSide, b.top + 2.0f - blockSide},
                                       {b.centre().x, b.top + 2.0f - blockSide}};
     },
     Response::HeadBump, 0},
    {"against a wall two blocks high",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{b.right - 2.0f, b.centre().y - blockSide},
                                       {b.right - 2.0f, b.centre().y}};
     },
     Response::WallOnRight, 0},
    {"equal overlap on a block's top corner lands",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{b.right - 2.0f, b.bottom - 2.0f}};
     },
     Response::Landed, 1},
    {"equal overlap on a block's bottom corner bumps the head",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{b.right - 2.0f, b.top + 2.0f - blockSide}};
     },
     Response::HeadBump, 0},
    {"deep inside, block centre below: onto its top",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{b.centre() + glm::vec2(-96.0f, 60.0f - 96.0f)};
     },
     Response::Landed, 1},
    {"deep inside, block centre above: under its bottom",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{b.centre() + glm::vec2(-96.0f, -60.0f - 96.0f)};
     },
     Response::HeadBump, 0},
    {"deep inside, block centre to the right: against its left side",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{b.centre() + glm::vec2(40.0f - 96.0f, -96.0f)};
     },
     Response::WallOnRight, 0},
    {"one float step below",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{
             {b.centre().x - blockSide / 2.0f, std::nextafter(b.bottom, 1e9f)}};
     },
     Response::Untouched, 0},
    {"one float step to the right, level with the box",
     [](const SeenBox& b) {
         return std::vector<glm::vec2>{{std::nextafter(b.right, 1e9f), b.top}};
     },
     Response::Untouched, 0},
};

// The block face a response pushes the actor out through.
unsigned int faceCrossedBy(Response response) {
    switch (response) {
    case Response::Landed:
        return BlockFace::Top;
    case Response::HeadBump:
        return BlockFace::Bottom;
    case Response::WallOnRight:
        return BlockFace::Left;
    case Response::WallOnLeft:
        return BlockFace::Right;
    case Response::Untouched:
        break;
    }
    return BlockFace::None;
}

constexpr unsigned int allFaces =
    BlockFace::Top | BlockFace::Bottom | BlockFace::Left | BlockFace::Right;

// Faces shared with neighbours, as a world would mark them on the blocks of one case.
enum class Burial { NoNeighbours, AllButTheCrossedFace, TheCrossedFace };

// The same case seen in a mirror standing upright beside the actor: walls swap sides.
Response mirrored(Response response) {
    switch (response) {
    case Response::WallOnRight:
        return Response::WallOnLeft;
    case Response::WallOnLeft:
        return Response::WallOnRight;
    default:
        return response;
    }
}

// One case on one side, moving at one speed, with its blocks' faces buried as given.
template <class Actor>
void runResponseCase(Blocks& blocks, glm::vec2 size, const ResponseCase& c, int side,
                     glm::vec2 speed, Burial burial) {
    Actor* actor = new Actor(actorStart, size);
    actor->hSpeed = speed.x;
    actor->vSpeed = speed.y;
    actor->calcPos(0.0f);
    const glm::vec2 before = actor->Position;

    const Response placed = side > 0 ? c.response : mirrored(c.response);
    const unsigned int crossed = faceCrossedBy(placed);
    const unsigned int buried = burial == Burial::NoNeighbours     ? BlockFace::None
                                : burial == Burial::TheCrossedFace ? crossed
                                                                   : allFaces & ~crossed;
    const SeenBox box = seenBox(bodyOf(*actor));
    std::vector<Object*> pass;
    for (glm::vec2 corner : c.place(box)) {
        if (side < 0) {
            corner.x = 2.0f * box.centre().x - corner.x - blockSide;
        }
        pass.push_back(blocks.add(corner));
        pass.back()->buriedFaces = buried;
    }
    for (Object* object : pass) {
        collide(actor, object);
    }

    const Object& first = *pass.front();
    glm::vec2 position = before;
    glm::vec2 expectedSpeed = speed;
    const Response response = burial == Burial::TheCrossedFace ? Response::Untouched : placed;
    // Only speed that runs into the face is sent back, whatever the number of blocks.
    switch (response) {
    case Response::Untouched:
        break;
    case Response::Landed:
        position.y = first.position.y - size.y;
        expectedSpeed.y = 0.0f;
        break;
    case Response::HeadBump:
        position.y = first.position.y + blockSide - 50.0f;
        expectedSpeed.y = speed.y < 0.0f ? 0.3f * -speed.y : speed.y;
        break;
    case Response::WallOnRight:
        position.x = first.position.x - size.x + 50.0f;
        expectedSpeed.x = speed.x > 0.0f ? 0.01f * -speed.x : speed.x;
        break;
    case Response::WallOnLeft:
        position.x = first.position.x + blockSide - 50.0f;
        expectedSpeed.x = speed.x < 0.0f ? 0.01f * -speed.x : speed.x;
        break;
    }
    EXPECT_EQ(actor->onGround, response == Response::Untouched ? 0 : c.onGround);
    EXPECT_EQ(actor->Position.x, position.x);
    EXPECT_EQ(actor->Position.y, position.y);
    EXPECT_FLOAT_EQ(actor->hSpeed, expectedSpeed.x);
    EXPECT_FLOAT_EQ(actor->vSpeed, expectedSpeed.y);
    delete actor;
}

// Runs every case as placed and mirrored left for right, moving both ways on both axes, with the
// blocks on their own, with every face but the one the response crosses buried, and with that
// face buried.
template <class Actor> void runResponseTable(Blocks& blocks, glm::vec2 size) {
    const glm::vec2 startSpeeds[] = {{startHSpeed, startVSpeed}, {-startHSpeed, -startVSpeed}};
    for (const ResponseCase& c : responseCases) {
        for (int side : {+1, -1}) {
            for (glm::vec2 speed : startSpeeds) {
                for (Burial burial :
                     {Burial::NoNeighbours, Burial::AllButTheCrossedFace, Burial::TheCrossedFace}) {
                    SCOPED_TRACE(::testing::Message() << c.what << (side > 0 ? "" : ", mirrored")
                                                      << ", speed (" << speed.x << ", " << speed.y
                                                      << "), burial " << static_cast<int>(burial));
                    runResponseCase<Actor>(blocks, size, c, side, speed, burial);
                }
            }
        }
    }
}

} // namespace

TEST_F(ActorCollision, PlayerMeetsBlocksOnTheSideOfSmallerOverlap) {
    runResponseTable<Player>(blocks, {192.0f, 192.0f});
}

TEST_F(ActorCollision, EnemyMeetsBlocksOnTheSideOfSmallerOverlap) {
    runResponseTable<Enemy>(blocks, {96.0f, 96.0f});
}

TEST_F(ActorCollision, EnemyStaysPressedAgainstAWallWhileThePlayerComesOff) {
    // The enemy's box, as measured, ends up 4 px inside the wall, so the response repeats every
    // frame: it is put back each time, its speed sent back once and then kept, since it no longer
    // runs into the wall. The player's ends up touching and its reversed speed carries it clear.
    for (int side : {+1, -1}) {
        SCOPED_TRACE(side > 0 ? "wall on the right" : "wall on the left");
        const float toward = static_cast<float>(side);
        // Where a wall one pixel ahead of a box stands, and where the response puts a sprite of
        // this width against it.
        auto wallAhead = [&](const c2AABB& body) {
            const SeenBox box = seenBox(body);
            return glm::vec2(side > 0 ? box.right + 1.0f : box.left - 1.0f - blockSide,
                             actorStart.y);
        };
        auto against = [&](const Object* wall, float width) {
            return side > 0 ? wall->position.x - width + 50.0f
                            : wall->position.x + blockSide - 50.0f;
        };
        Enemy* enemy = new Enemy(actorStart, {96.0f, 96.0f});
        Player* player = new Player(actorStart, {192.0f, 192.0f});
        enemy->hSpeed = player->hSpeed = 300.0f * toward;
        player->onGround = 1;
        enemy->calcPos(0.0f);
        player->calcPos(0.0f);
        player->onGround = 1;
        Object* enemyWall = blocks.add(wallAhead(enemy->EnemyBody));
        Object* playerWall = blocks.add(wallAhead(player->playerBody));

        for (int frame = 1; frame <= 5; ++frame) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame);
            enemy->calcPos(frame60);
            calcCollisionE(enemy, enemyWall);
            EXPECT_EQ(enemy->Position.x, against(enemyWall, 96.0f));
            EXPECT_FLOAT_EQ(enemy->hSpeed, -3.0f * toward);
        }

        player->calcPos(frame60);
        calcCollision(player, playerWall);
        EXPECT_EQ(player->Position.x, against(playerWall, 192.0f));
        EXPECT_FLOAT_EQ(player->hSpeed, -3.0f * toward);
        for (int frame = 2; frame <= 5; ++frame) {
            // Kept standing, so only the wall moves it.
            player->onGround = 1;
            player->calcPos(frame60);
            calcCollision(player, playerWall);
        }
        EXPECT_FLOAT_EQ(player->hSpeed, -3.0f * toward)
            << "clear of the wall after the first frame";
        EXPECT_TRUE(side > 0 ? player->playerBody.max.x < playerWall->objectBody.min.x
                             : player->playerBody.min.x > playerWall->objectBody.max.x);
        delete enemy;
        delete player;
    }
}

TEST_F(ActorCollision, EnemyStandingOnABlockForeverCountsUpToTheTopOfItsRangeAndStays) {
    // Only the collision response touches the enemy's landing count, one per block per frame,
    // so a long enough run reaches the largest int; it must stop there, still landing.
    Enemy enemy(actorStart, {96.0f, 96.0f});
    Enemy* actor = &enemy;
    enemy.calcPos(0.0f);
    Object* floor = blocks.add({actorStart.x, enemy.EnemyBody.max.y});
    enemy.onGround = std::numeric_limits<int>::max() - 1;
    for (int frame = 0; frame < 3; ++frame) {
        enemy.vSpeed = 50.0f;
        enemy.calcPos(0.0f);
        calcCollisionE(actor, floor);
        EXPECT_EQ(enemy.onGround, std::numeric_limits<int>::max());
        EXPECT_EQ(enemy.vSpeed, 0.0f);
        EXPECT_EQ(enemy.Position.y, floor->position.y - 96.0f);
    }
}

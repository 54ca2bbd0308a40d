// What the player and the enemy have in common: the values each starts with, side by side, and
// that an actor copied by value (as the level report's search copies them by the thousand) keeps
// a sheet of its own, which stays good after the actor it was copied from is gone.
#include "enemy.h"
#include "player.h"

#include "actorMotion.h"
#include "glContext.h"
#include "support/expectations.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {
constexpr float frame60 = 1.0f / 60.0f; // s

class Actors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }
};

const c2AABB& bodyOf(const Player& player) {
    return player.playerBody;
}

const c2AABB& bodyOf(const Enemy& enemy) {
    return enemy.EnemyBody;
}

// Every field an actor starts with, by name, as a number; the sheet's grid shows in the
// rectangle of tile 13, which lies in its second row on either sheet.
template <class Actor> std::map<std::string, float> startOf(Actor actor) {
    const c2AABB& body = bodyOf(actor);
    const glm::vec4 tile13 = actor.spriteSheet.getUVs(13);
    return {
        {"onGround", actor.onGround},
        {"gravity", actor.gravity},
        {"maxGravity", actor.maxGravity},
        {"hAcceleration", actor.hAcceleration},
        {"hDeacceleration", actor.hDeacceleration},
        {"maxSpeed", actor.maxSpeed},
        {"jumpStrength", actor.jumpStrength},
        {"maxWalkingSpeed", actor.maxWalkingSpeed},
        {"maxRunningSpeed", actor.maxRunningSpeed},
        {"hSpeed", actor.hSpeed},
        {"vSpeed", actor.vSpeed},
        {"animTime", actor.animTime},
        {"animSpeed", actor.animSpeed},
        {"direction", actor.direction},
        {"index", actor.index},
        {"numTiles", actor.numTiles},
        {"state", actor.state},
        {"spriteUVs.x", actor.spriteUVs.x},
        {"spriteUVs.y", actor.spriteUVs.y},
        {"spriteUVs.z", actor.spriteUVs.z},
        {"spriteUVs.w", actor.spriteUVs.w},
        {"body.min.x", body.min.x},
        {"body.min.y", body.min.y},
        {"body.max.x", body.max.x},
        {"body.max.y", body.max.y},
        {"tile13.uL", tile13.x},
        {"tile13.vB", tile13.y},
        {"tile13.uR", tile13.z},
        {"tile13.vT", tile13.w},
    };
}

// What both start with; each actor's row below gives only where it differs.
const std::map<std::string, float> sharedStart = {
    {"onGround", 0.0f},
    {"gravity", 1600.0f},
    {"maxGravity", 2000.0f},
    {"hAcceleration", 1600.0f},
    {"hDeacceleration", 800.0f},
    {"maxSpeed", 300.0f},
    {"maxWalkingSpeed", 300.0f},
    {"maxRunningSpeed", 450.0f},
    {"hSpeed", 0.0f},
    {"vSpeed", 0.0f},
    {"animTime", 0.0f},
    {"animSpeed", 0.0f},
    {"direction", 0.0f},
    {"index", 0.0f},
    {"numTiles", 1.0f},
    {"state", MoveState::Idle},
    {"spriteUVs.x", 0.0f},
    {"spriteUVs.y", 0.0f},
    {"spriteUVs.z", 0.0f},
    {"spriteUVs.w", 0.0f},
};

std::map<std::string, float> startWith(std::map<std::string, float> own) {
    own.insert(sharedStart.begin(), sharedStart.end());
    return own;
}
} // namespace

TEST_F(Actors, EachStartsWithTheSharedTuningItsOwnJumpBoxAndSheet) {
    const struct {
        const char* actor;
        std::map<std::string, float> got;
        std::map<std::string, float> want;
    } cases[] = {
        {"player (192 x 192 at 900, 1500; 10 x 12 sheet)",
         startOf(Player({900.0f, 1500.0f}, {192.0f, 192.0f})),
         startWith({{"jumpStrength", -800.0f},
                    {"body.min.x", 950.0f},
                    {"body.min.y", 1550.0f},
                    {"body.max.x", 1042.0f},
                    {"body.max.y", 1692.0f},
                    {"tile13.uL", 0.3f},
                    {"tile13.vB", 1.0f / 12.0f},
                    {"tile13.uR", 0.4f},
                    {"tile13.vT", 0.0f}})},
        // The inset is wider than half the enemy's sprite, so its min x lies 4 px right of max x.
        {"enemy (96 x 96 at 400, 1200; 8 x 3 sheet)",
         startOf(Enemy({400.0f, 1200.0f}, {96.0f, 96.0f})),
         startWith({{"jumpStrength", -1100.0f},
                    {"body.min.x", 450.0f},
                    {"body.min.y", 1250.0f},
                    {"body.max.x", 446.0f},
                    {"body.max.y", 1296.0f},
                    {"tile13.uL", 0.625f},
                    {"tile13.vB", 1.0f / 3.0f},
                    {"tile13.uR", 0.75f},
                    {"tile13.vT", 0.0f}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actor);
        ASSERT_EQ(c.got.size(), c.want.size());
        for (const auto& [field, value] : c.want) {
            EXPECT_FLOAT_EQ(c.got.at(field), value) << field;
        }
    }
}

namespace {
// Copies an actor both ways, lets the original go, and has each copy pick a frame from the
// sheet it holds: a copy that shared the original's sheet and a destructor that freed it would
// read freed memory here (the sanitised build stops on it), and free it again as the copies go.
template <class Actor> void expectCopiesOutliveTheOriginal(glm::vec2 size, glm::vec4 walkingRect) {
    auto original = std::make_unique<Actor>(glm::vec2(400.0f, 1200.0f), size);
    original->hSpeed = 150.0f;
    original->onGround = 1;
    Actor constructed(*original);
    Actor assigned(glm::vec2(0.0f), size);
    assigned = *original;
    original.reset();
    for (Actor* copy : {&constructed, &assigned}) {
        copy->calcPos(frame60);
        copy->animSprite(frame60);
        EXPECT_EQ(copy->state, MoveState::Walking);
        expectRect(copy->spriteUVs, walkingRect);
    }
}
} // namespace

TEST_F(Actors, ACopyKeepsASheetOfItsOwnWhenTheOriginalIsGone) {
    {
        SCOPED_TRACE("player");
        // Walking starts at tile 40, the sheet's fifth row.
        expectCopiesOutliveTheOriginal<Player>({192.0f, 192.0f},
                                               {0.0f, 4.0f / 12.0f, 0.1f, 3.0f / 12.0f});
    }
    {
        SCOPED_TRACE("enemy");
        // Walking starts at tile 0, which the sheet shows in its bottom row.
        expectCopiesOutliveTheOriginal<Enemy>({96.0f, 96.0f}, {0.0f, 0.0f, 0.125f, -1.0f / 3.0f});
    }
}

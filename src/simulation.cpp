#include "simulation.h"

#include "collisionResponse.h"
#include "enemy.h"
#include "player.h"
#include "world.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this the player is simply at rest.
constexpr float restSpeedBand = 5.0f; // px/s
// The longest move resolved in one collision pass, half a block: a box that moves no further
// cannot pass a block's face, nor sink into the ground deeper than the top row.
constexpr float longestMove = 16.0f; // px
// Speeds typed into the tuning window can be anything; past this many passes a frame simply moves
// further per pass.
constexpr int mostMovesPerFrame = 256;

// A held key raises the speed toward its cap and lands on it rather than passing it, so the
// top speed is the cap at any frame rate; a speed already beyond the cap is brought to it.
float speedUp(float speed, float cap, float step) {
    return speed > cap ? cap : std::min(speed + step, cap);
}

float speedUpNegative(float speed, float cap, float step) {
    return speed < -cap ? -cap : std::max(speed - step, -cap);
}

template <typename Actor> void pushRight(Actor& actor, float dt) {
    actor.hSpeed = speedUp(actor.hSpeed, actor.maxSpeed, actor.hAcceleration * dt);
    actor.direction = 1;
}

template <typename Actor> void pushLeft(Actor& actor, float dt) {
    actor.hSpeed = speedUpNegative(actor.hSpeed, actor.maxSpeed, actor.hAcceleration * dt);
    actor.direction = -1;
}

// Slowing down stops at zero instead of overshooting into the other direction.
void slowDown(Player& player, float dt) {
    const float step = player.hDeacceleration * dt;
    if (-restSpeedBand < player.hSpeed && player.hSpeed < restSpeedBand) {
        player.hSpeed = 0.0f;
    } else if (player.hSpeed > 0.0f) {
        player.hSpeed = std::max(player.hSpeed - step, 0.0f);
    } else {
        player.hSpeed = std::min(player.hSpeed + step, 0.0f);
    }
    if (player.hSpeed == 0.0f) {
        player.state = 0;
    }
}

// Equal sub-moves, each no longer than longestMove on either axis, that make up a frame's move.
int movesFor(float hSpeed, float vSpeed, float dt) {
    const float longest = std::max(std::fabs(hSpeed), std::fabs(vSpeed)) * dt;
    if (!(longest > longestMove)) {
        return 1;
    }
    return static_cast<int>(
        std::min(std::ceil(longest / longestMove), static_cast<float>(mostMovesPerFrame)));
}

// One actor's frame against the terrain: its speeds, then its move in sub-moves, each followed by
// a pass over every block with the box the sub-move built. A speed a response changes (a landing,
// a head bump, a wall) carries into the sub-moves after it.
template <class Actor, class Resolve>
void moveThroughTerrain(Actor*& actor, const World& world, float dt, Resolve resolve) {
    actor->calcSpeed(dt);
    const int moves = movesFor(actor->hSpeed, actor->vSpeed, dt);
    const float moveTime = dt / static_cast<float>(moves);
    for (int m = 0; m < moves; ++m) {
        actor->move(moveTime);
        for (Object* block : world.objects) {
            resolve(actor, block);
        }
    }
}
} // namespace

void applyControls(const Controls& keys, Player& player, Enemy& enemy, float dt) {
    const float enemyStep = enemy.hAcceleration * dt;
    if (keys.down) {
        enemy.vSpeed = speedUp(enemy.vSpeed, enemy.maxSpeed, enemyStep);
    } else if (keys.up) {
        enemy.vSpeed = speedUpNegative(enemy.vSpeed, enemy.maxSpeed, enemyStep);
    }

    if (keys.right) {
        pushRight(player, dt);
        pushRight(enemy, dt);
    } else if (keys.left) {
        pushLeft(player, dt);
        pushLeft(enemy, dt);
    } else {
        slowDown(player, dt);
    }

    // The cap chosen here bounds the next frame's raise, so letting go of Shift at running speed
    // drops to walking speed one frame later.
    player.maxSpeed = keys.run ? player.maxRunningSpeed : player.maxWalkingSpeed;

    if (keys.jump && player.onGround != 0) {
        player.onGround = 0;
        player.vSpeed = player.jumpStrength;
    }
}

void advanceActors(Player*& player, Enemy*& enemy, World& world, float dt) {
    // Neither actor's response reads the other, so the player's passes can all come first.
    moveThroughTerrain(player, world, dt, calcCollision);
    moveThroughTerrain(enemy, world, dt, calcCollisionE);
    player->animSprite(dt);
    enemy->animSprite(dt);
}

#include "simulation.h"

#include "collisionResponse.h"
#include "enemy.h"
#include "player.h"
#include "world.h"

#include <algorithm>

namespace {
// Below this the player is simply at rest.
constexpr float restSpeedBand = 5.0f; // px/s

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
    player->calcPos(dt);
    enemy->calcPos(dt);
    for (Object* block : world.objects) {
        calcCollision(player, block);
        calcCollisionE(enemy, block);
    }
    player->animSprite(dt);
    enemy->animSprite(dt);
}

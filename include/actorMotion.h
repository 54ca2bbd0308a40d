#pragma once

#include "collision/c2.h"

#include <glm/glm.hpp>

#include <utility>

// What the player and the enemy have in common: how a horizontal speed reads as a movement state,
// where the collision box sits inside the sprite, and how the animation clock turns into a frame.

// The values both actors keep in their int `state`; the tuning window reads the field as a number.
namespace MoveState {
enum : int {
    Idle = 0,
    Walking = 1,
    Running = 2,
    Airborne = 3,
};
} // namespace MoveState

// The box sits this far inside the sprite's left, right and top edges and flush with its bottom,
// so the feet touch the ground but the empty margin around the figure does not hit walls.
constexpr float bodyInset = 50.0f; // px

// One row of an actor's animation table.
struct Animation {
    int numTiles;
    float animSpeed; // tiles per second
    int firstTile;
};

// Idle at exactly zero, walking below the running speed, running at or beyond it either way.
int horizontalState(float hSpeed, float maxRunningSpeed);

c2AABB insetBody(glm::vec2 position, glm::vec2 size);

// Advances the clock and shows the tile it points at within the animation that starts at
// firstTile, using the actor's current numTiles and animSpeed. The clock is never reset, so a new
// animation starts wherever the clock already is.
template <class Actor> void showFrame(Actor& actor, int firstTile, float dt) {
    actor.animTime += actor.animSpeed * dt;
    actor.index = firstTile + static_cast<int>(actor.animTime) % actor.numTiles;
    actor.spriteUVs = actor.spriteSheet.getUVs(actor.index);
    // The sheet only has right-facing figures; facing left draws them mirrored.
    if (actor.direction == -1) {
        std::swap(actor.spriteUVs.x, actor.spriteUVs.z);
    }
}

template <class Actor> void playAnimation(Actor& actor, const Animation& animation, float dt) {
    actor.numTiles = animation.numTiles;
    actor.animSpeed = animation.animSpeed;
    showFrame(actor, animation.firstTile, dt);
}

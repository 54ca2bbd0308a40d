#pragma once

#include "actorMotion.h"
#include "collision/c2.h"

#include <glm/glm.hpp>

#include <limits>

class Player;
class Enemy;
class Object;

// Resolve one actor against one terrain block; the game calls them for every block, player first,
// after both actors have moved. They change the actor in place.
void calcCollision(Player*& player, Object* object);
void calcCollisionE(Enemy*& enemy, Object* object);

// A head bump sends the actor back down at this share of its upward speed.
constexpr float ceilingRebound = 0.3f;
// A wall keeps this share of the horizontal speed, reversed, so the actor barely bounces.
constexpr float wallRebound = 0.01f;

// The response both actors share. Actor needs Position, Size, hSpeed, vSpeed and onGround; Block
// needs position, size and objectBody. actorBody is the box calcPos built this frame: it is not
// rebuilt here, so every block of a pass meets the same box.
template <class Actor, class Block>
void resolveAgainstBlock(Actor& actor, const c2AABB& actorBody, const Block& block) {
    c2Manifold contact;
    c2AABBtoAABBManifold(actorBody, block.objectBody, &contact);
    if (contact.count <= 0) {
        return;
    }
    // The offsets of bodyInset undo the box's inset, so the corrected box meets the block's face.
    if (contact.n.y == 1.0f) {
        // Landing; counting the blocks lets the next frame know the actor stands. Nothing clears
        // the enemy's count, so it stops at the top of its range rather than overflow.
        if (actor.onGround < std::numeric_limits<decltype(actor.onGround)>::max()) {
            actor.onGround += 1;
        }
        actor.vSpeed = 0.0f;
        actor.Position.y = block.position.y - actor.Size.y;
    }
    if (contact.n.y == -1.0f) {
        actor.Position.y = block.position.y + block.size.y - bodyInset;
        actor.vSpeed = ceilingRebound * -actor.vSpeed;
    }
    if (contact.n.x == 1.0f) {
        actor.Position.x = block.position.x - actor.Size.x + bodyInset;
        actor.hSpeed = wallRebound * -actor.hSpeed;
    }
    if (contact.n.x == -1.0f) {
        actor.Position.x = block.position.x + block.size.x - bodyInset;
        actor.hSpeed = wallRebound * -actor.hSpeed;
    }
}

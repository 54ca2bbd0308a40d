#pragma once

#include "actorMotion.h"
#include "blockFaces.h"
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

// The block face a contact would push the actor out through: its top for a landing, its bottom
// for a head bump, the side facing the actor at a wall.
inline unsigned int faceCrossedBy(c2v normal) {
    if (normal.y == 1.0f) {
        return BlockFace::Top;
    }
    if (normal.y == -1.0f) {
        return BlockFace::Bottom;
    }
    return normal.x == 1.0f ? BlockFace::Left : BlockFace::Right;
}

// The response both actors share. Actor needs Position, Size, hSpeed, vSpeed and onGround; Block
// needs position, size, objectBody and buriedFaces. actorBody is the box the actor's last move
// built: it is not rebuilt here, so every block of a pass meets the same box.
template <class Actor, class Block>
void resolveAgainstBlock(Actor& actor, const c2AABB& actorBody, const Block& block) {
    c2Manifold contact;
    c2AABBtoAABBManifold(actorBody, block.objectBody, &contact);
    if (contact.count <= 0) {
        return;
    }
    // A face shared with a neighbouring block lies inside the terrain: the contact belongs to the
    // neighbour, whose own face is the real surface. Pushing the box out through the buried face
    // would stand it on a wall's side, or stop a run at a seam in the floor.
    if ((block.buriedFaces & faceCrossedBy(contact.n)) != 0) {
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
    // A ceiling or a wall takes back only speed that runs into it. Otherwise a box under several
    // ceiling blocks, or against a wall several blocks high, would have its speed reversed once per
    // block and end up going either way; and one that clips a block's corner while moving away
    // from it, its head just past an overhang's end, would have its run stopped.
    if (contact.n.y == -1.0f) {
        actor.Position.y = block.position.y + block.size.y - bodyInset;
        if (actor.vSpeed < 0.0f) {
            actor.vSpeed = ceilingRebound * -actor.vSpeed;
        }
    }
    if (contact.n.x == 1.0f) {
        actor.Position.x = block.position.x - actor.Size.x + bodyInset;
        if (actor.hSpeed > 0.0f) {
            actor.hSpeed = wallRebound * -actor.hSpeed;
        }
    }
    if (contact.n.x == -1.0f) {
        actor.Position.x = block.position.x + block.size.x - bodyInset;
        if (actor.hSpeed < 0.0f) {
            actor.hSpeed = wallRebound * -actor.hSpeed;
        }
    }
}

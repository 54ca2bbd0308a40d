#pragma once

#include "animationManager.h"
#include "collision/c2.h"
#include "logic/spriteRenderer.h"
#include "logic/texture.h"

#include <glm/glm.hpp>

// The second actor: the player's data with its own sheet and table, steered by the keys on both
// axes and never pulled down. Its step reads neither onGround nor jumpStrength; only the
// collision response raises onGround. Speeds are px/s, y grows downward.
class Enemy {
public:
    int onGround;          // blocks landed on, counted up by the collision response only
    glm::vec2 Position;    // top-left corner of the sprite, px
    glm::vec2 Size;        // px
    float gravity;         // px/s², unused: the enemy flies
    float maxGravity;      // px/s, unused
    float hAcceleration;   // px/s², on both axes
    float hDeacceleration; // px/s², unused: the enemy keeps its speed
    float maxSpeed;        // px/s, cap on both axes
    float jumpStrength;    // px/s, unused
    float maxWalkingSpeed; // px/s
    float maxRunningSpeed; // px/s, where walking turns into running
    float hSpeed;          // px/s
    float vSpeed;          // px/s, positive downward
    float animTime;        // animation clock, in tiles
    float animSpeed;       // tiles per second of the current animation
    int direction;         // 1 faces right as drawn on the sheet, -1 mirrored
    int index;             // tile shown
    int numTiles;          // tiles in the current animation
    Texture Sprite;        // the sheet
    glm::vec4 spriteUVs;   // texture rectangle of the tile shown
    tileSet spriteSheet;   // 8 x 3 tiles; a copy of the actor has its own
    int state;             // a MoveState value, never Airborne
    c2AABB EnemyBody;      // collision box; inverted across for a sprite under 100 px wide

    Enemy(glm::vec2 pos, glm::vec2 size);

    void drawEnemy(SpriteRenderer& renderer);
    // One frame's movement state and then the whole move; the game runs the two halves itself,
    // like the player's.
    void calcPos(float dt);
    void calcSpeed(float dt);
    // Moves by the current speeds for dt and rebuilds the box; the landing count is left alone.
    void move(float dt);
    void animSprite(float dt);
};

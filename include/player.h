#pragma once

#include "animationManager.h"
#include "collision/c2.h"
#include "logic/spriteRenderer.h"
#include "logic/texture.h"

#include <glm/glm.hpp>

// The character the user controls. The input step writes its speeds, facing, cap and jump;
// calcPos integrates one frame, the collision response corrects it against the blocks, and
// animSprite picks the frame to draw. Speeds are px/s, accelerations px/s², y grows downward.
class Player {
public:
    int onGround;          // blocks landed on in the last collision pass; non-zero is standing
    glm::vec2 Position;    // top-left corner of the sprite, px
    glm::vec2 Size;        // px
    float gravity;         // px/s²
    float maxGravity;      // terminal falling speed, px/s
    float hAcceleration;   // px/s², while a direction key is held
    float hDeacceleration; // px/s², with no direction key
    float maxSpeed;        // px/s, the cap the input step chose for this frame
    float jumpStrength;    // px/s, negative is up
    float maxWalkingSpeed; // px/s
    float maxRunningSpeed; // px/s, also where walking turns into running
    float hSpeed;          // px/s
    float vSpeed;          // px/s, positive downward
    float animTime;        // animation clock, in tiles
    float animSpeed;       // tiles per second of the current animation
    int direction;         // 1 faces right as drawn on the sheet, -1 mirrored
    int index;             // tile shown
    int numTiles;          // tiles in the current animation
    Texture Sprite;        // the sheet
    glm::vec4 spriteUVs;   // texture rectangle of the tile shown
    tileSet spriteSheet;   // 10 x 12 tiles; a copy of the actor has its own
    int state;             // a MoveState value
    c2AABB playerBody;     // collision box

    Player(glm::vec2 pos, glm::vec2 size);

    void drawPlayer(SpriteRenderer& renderer);
    // One frame's speeds and then the whole move. The game runs the two halves itself, so that a
    // long move can be split into shorter ones with the terrain resolved after each.
    void calcPos(float dt);
    // The movement state, and gravity unless the last collision pass landed the player.
    void calcSpeed(float dt);
    // Moves by the current speeds for dt, rebuilds the box, and starts a fresh landing count for
    // the collision pass that follows.
    void move(float dt);
    void animSprite(float dt);
};

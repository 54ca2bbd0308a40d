#include "player.h"

#include "actorMotion.h"
#include "logic/resourceManager.h"

#include <algorithm>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Running
constexpr float walkingSpeed = 300.0f;  // px/s, cap without Left Shift
constexpr float runningSpeed = 450.0f;  // px/s, cap with Left Shift
constexpr float acceleration = 1600.0f; // px/s², while a direction key is held
constexpr float deceleration = 800.0f;  // px/s², once the keys are released
// Jumping and falling
constexpr float jumpSpeed = -800.0f;         // px/s, negative is up
constexpr float fallAcceleration = 1600.0f;  // px/s²
constexpr float terminalFallSpeed = 2000.0f; // px/s
// Animation
constexpr int sheetColumns = 10; // tiles
constexpr int sheetRows = 12;    // tiles
// The clock stands still until the player first lands, so the first animation on the ground
// starts on its first tile however long the opening fall took.
constexpr float startAnimSpeed = 0.0f; // tiles/s
constexpr int startNumTiles = 1;
// Ground animations, indexed by MoveState.
constexpr Animation groundAnimations[] = {
    {6, 4.0f, 50},   // Idle
    {8, 6.5f, 40},   // Walking
    {14, 12.0f, 80}, // Running
};
// In the air one tile is held, chosen by the vertical speed v. Bounds are inclusive, in ninths
// of the jump speed J (J·from/9 ≤ v ≤ J·to/9), and the first band that holds v wins: rising
// fast shows 110, the top of the arc 113 and 114.
struct AirborneBand {
    int tile;
    float fromNinths;
    float toNinths;
};
constexpr AirborneBand airborneBands[] = {
    {110, 9.0f, 7.5f}, {111, 7.5f, 5.0f}, {112, 5.0f, 2.0f}, {113, 2.0f, 0.0f}, {114, 0.0f, -2.0f},
};
constexpr int fallingFastTile = 115; // v ≥ J·(−2)/9
constexpr float fallingFastFromNinths = -2.0f;
constexpr int fasterThanJumpTile = 100; // v < J: rising faster than any jump starts
constexpr int airborneTiles = 1;
// Files
constexpr const char* sheetFile = "../art/player/playerAnim.png";
constexpr const char* sheetName = "idle1";
// ---------------------------------------------------------------------------------------------

float ninthsOf(float jump, float ninths) {
    return jump * ninths / 9.0f;
}

int airborneTile(float v, float jump) {
    for (const AirborneBand& band : airborneBands) {
        if (ninthsOf(jump, band.fromNinths) <= v && v <= ninthsOf(jump, band.toNinths)) {
            return band.tile;
        }
    }
    if (v >= ninthsOf(jump, fallingFastFromNinths)) {
        return fallingFastTile;
    }
    return fasterThanJumpTile;
}
} // namespace

Player::Player(glm::vec2 pos, glm::vec2 size)
    : onGround(0), Position(pos), Size(size), gravity(fallAcceleration),
      maxGravity(terminalFallSpeed), hAcceleration(acceleration), hDeacceleration(deceleration),
      maxSpeed(walkingSpeed), jumpStrength(jumpSpeed), maxWalkingSpeed(walkingSpeed),
      maxRunningSpeed(runningSpeed), hSpeed(0.0f), vSpeed(0.0f), animTime(0.0f),
      animSpeed(startAnimSpeed), direction(0), index(0), numTiles(startNumTiles), Sprite(),
      spriteUVs(0.0f), spriteSheet(Sprite, {sheetColumns, sheetRows}), state(MoveState::Idle),
      playerBody(insetBody(pos, size)) {
    ResourceManager::LoadTexture(sheetFile, sheetName);
    Sprite = ResourceManager::GetTexture(sheetName);
}

void Player::drawPlayer(SpriteRenderer& renderer) {
    renderer.DrawSprite(Sprite, Position, spriteUVs, Size, 0.0f);
}

void Player::calcPos(float dt) {
    calcSpeed(dt);
    move(dt);
}

void Player::calcSpeed(float dt) {
    state = horizontalState(hSpeed, maxRunningSpeed);
    if (onGround != 0) {
        // Still touching the block top, the collision pass lands the player again this frame.
        vSpeed = 0.0f;
    } else {
        state = MoveState::Airborne;
        // The step that would pass the terminal speed lands on it, so falls do not depend on the
        // frame rate.
        vSpeed = std::min(vSpeed + gravity * dt, maxGravity);
    }
}

void Player::move(float dt) {
    Position += glm::vec2(hSpeed, vSpeed) * dt;
    playerBody = insetBody(Position, Size);
    // Standing is what the pass after the last move finds: a player that walks off a ledge part
    // way through a frame falls on the next one.
    onGround = 0;
}

void Player::animSprite(float dt) {
    if (state == MoveState::Airborne) {
        // The animation speed is left as it was: the clock keeps its pace through a jump.
        numTiles = airborneTiles;
        showFrame(*this, airborneTile(vSpeed, jumpStrength), dt);
    } else {
        playAnimation(*this, groundAnimations[state], dt);
    }
}

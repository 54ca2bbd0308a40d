#include "enemy.h"

#include "actorMotion.h"
#include "logic/resourceManager.h"

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Moving, on both axes
constexpr float walkingSpeed = 300.0f;  // px/s, the cap, never changed
constexpr float runningSpeed = 450.0f;  // px/s, where the running animation starts
constexpr float acceleration = 1600.0f; // px/s²
constexpr float deceleration = 800.0f;  // px/s², kept for symmetry with the player, unused
// Kept with the player's data though the enemy neither jumps nor falls
constexpr float jumpSpeed = -1100.0f;        // px/s
constexpr float fallAcceleration = 1600.0f;  // px/s²
constexpr float terminalFallSpeed = 2000.0f; // px/s
// Animation
constexpr int sheetColumns = 8; // tiles
constexpr int sheetRows = 3;    // tiles
// Every frame picks an animation before the clock is read; zero just keeps the start defined.
constexpr float startAnimSpeed = 0.0f; // tiles/s
constexpr int startNumTiles = 1;
// Indexed by MoveState. Tiles 0-7 show the sheet's bottom row, 8-15 its top, 16-23 its middle.
constexpr Animation animations[] = {
    {8, 12.0f, 16}, // Idle
    {4, 12.0f, 0},  // Walking
    {16, 12.0f, 4}, // Running
    {4, 12.0f, 8},  // Airborne, which the enemy never is
};
// Files
constexpr const char* sheetFile = "art/hostiles/enemyAnim1.png";
constexpr const char* sheetName = "idleAnim";
// ---------------------------------------------------------------------------------------------
} // namespace

Enemy::Enemy(glm::vec2 pos, glm::vec2 size)
    : onGround(0), Position(pos), Size(size), gravity(fallAcceleration),
      maxGravity(terminalFallSpeed), hAcceleration(acceleration), hDeacceleration(deceleration),
      maxSpeed(walkingSpeed), jumpStrength(jumpSpeed), maxWalkingSpeed(walkingSpeed),
      maxRunningSpeed(runningSpeed), hSpeed(0.0f), vSpeed(0.0f), animTime(0.0f),
      animSpeed(startAnimSpeed), direction(0), index(0), numTiles(startNumTiles), Sprite(),
      spriteUVs(0.0f), spriteSheet(Sprite, {sheetColumns, sheetRows}), state(MoveState::Idle),
      EnemyBody(insetBody(pos, size)) {
    ResourceManager::LoadTexture(sheetFile, sheetName);
    Sprite = ResourceManager::GetTexture(sheetName);
}

void Enemy::drawEnemy(SpriteRenderer& renderer) {
    renderer.DrawSprite(Sprite, Position, spriteUVs, Size, 0.0f);
}

void Enemy::calcPos(float dt) {
    calcSpeed(dt);
    move(dt);
}

void Enemy::calcSpeed(float /*dt*/) {
    // No gravity and no ground: the keys alone move the enemy up and down.
    state = horizontalState(hSpeed, maxRunningSpeed);
}

void Enemy::move(float dt) {
    Position += glm::vec2(hSpeed, vSpeed) * dt;
    EnemyBody = insetBody(Position, Size);
}

void Enemy::animSprite(float dt) {
    playAnimation(*this, animations[state], dt);
}

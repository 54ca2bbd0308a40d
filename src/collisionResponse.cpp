/*
 * Instantiates the shared response where the actor and block types are complete, passing each
 * actor's own box.
 */
#include "collisionResponse.h"

#include "enemy.h"
#include "object.h"
#include "player.h"

void calcCollision(Player*& player, Object* object) {
    resolveAgainstBlock(*player, player->playerBody, *object);
}

void calcCollisionE(Enemy*& enemy, Object* object) {
    resolveAgainstBlock(*enemy, enemy->EnemyBody, *object);
}

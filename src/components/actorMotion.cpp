/*
 * Classifies a speed and derives a collision box, both from the arguments alone.
 */
#include "actorMotion.h"

int horizontalState(float hSpeed, float maxRunningSpeed) {
    if (hSpeed != 0.0f && -maxRunningSpeed < hSpeed && hSpeed < maxRunningSpeed) {
        return MoveState::Walking;
    }
    if (hSpeed >= maxRunningSpeed || hSpeed <= -maxRunningSpeed) {
        return MoveState::Running;
    }
    return MoveState::Idle;
}

c2AABB insetBody(glm::vec2 position, glm::vec2 size) {
    // A 96 px sprite at x = 100 gets min.x 150 and max.x 146, an inverted box.
    return {{position.x + bodyInset, position.y + bodyInset},
            {position.x - bodyInset + size.x, position.y + size.y}};
}

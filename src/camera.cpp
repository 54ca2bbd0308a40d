/*
 * Turns the player's position into an offset, and that offset into view matrices that translate
 * without rotating.
 */
#include "camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr float backgroundHorizontalDelay = 5.0f;
constexpr float backgroundVerticalDelay = 20.0f;
constexpr float playerBelowCentre = 250.0f; // px

glm::mat4 lookingStraightAt(glm::vec2 point) {
    return glm::lookAt(glm::vec3(point, 1.0f), glm::vec3(point, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}
} // namespace

glm::vec2 cameraOffset(glm::vec2 playerPosition, glm::vec2 playerSize, float screenWidth,
                       float screenHeight) {
    return playerPosition + playerSize / 2.0f - glm::vec2(screenWidth, screenHeight) / 2.0f;
}

glm::mat4 mainView(glm::vec2 offset) {
    // Aiming 250 px higher, with y growing downward, shifts the world down by that much.
    return lookingStraightAt({offset.x, offset.y - playerBelowCentre});
}

glm::mat4 parallaxView(glm::vec2 offset) {
    // An offset of 100 px on both axes moves this view 20 px across and 5 px vertically.
    return lookingStraightAt(
        {offset.x / backgroundHorizontalDelay, offset.y / backgroundVerticalDelay});
}

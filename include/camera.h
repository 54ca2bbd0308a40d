#pragma once

#include <glm/glm.hpp>

// The shift that puts the player's centre at the centre of a screen of the given size.
glm::vec2 cameraOffset(glm::vec2 playerPosition, glm::vec2 playerSize, float screenWidth,
                       float screenHeight);

// The main camera keeps the player centred across and lower than the middle, so more of the
// sky ahead of a jump is in view.
glm::mat4 mainView(glm::vec2 offset);

// Clouds follow at a fraction of the camera's movement, which reads as distance.
glm::mat4 parallaxView(glm::vec2 offset);

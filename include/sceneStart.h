#pragma once

#include <glm/glm.hpp>

// The scene as the game starts, in world px, and the sky cleared behind it. The level tool and the
// play-through test start their players and enemies from the same places, so a level that passes
// them passes in the game.
namespace SceneStart {
inline const glm::vec2 playerStart{900.0f, 1500.0f};
inline const glm::vec2 playerSize{192.0f, 192.0f};
inline const glm::vec2 enemyStart{100.0f, 2100.0f};
inline const glm::vec2 enemySize{96.0f, 96.0f};
inline const glm::vec2 blockSize{32.0f, 32.0f};
inline const glm::vec3 skyColour{0.35f, 0.7f, 1.0f}; // red, green, blue
} // namespace SceneStart

#pragma once

#include "animationManager.h"
#include "logic/spriteRenderer.h"
#include "logic/texture.h"

#include <glad/gl.h>
#include <glm/glm.hpp>

// A cloud shape: a block of tiles on the 20 x 20 cloud sheet, in the sheet's tile numbers.
struct CloudShape {
    int firstTile;
    int width;  // tiles
    int height; // tiles
};

// Shapes 0 to 3 are scattered at random; 4 is kept for the one large cloud.
inline constexpr CloudShape cloudIndexes[] = {
    {20, 2, 1}, {22, 2, 1}, {24, 1, 1}, {25, 3, 1}, {42, 6, 2},
};

// One cloud of the sky: a unit quad showing its shape, placed and stretched by the model matrix,
// drifting to the right at its own speed.
class Cloud {
public:
    // Loads its own copy of the cloud sheet and prints the shape's width in tiles.
    Cloud(float speed, glm::vec2 pos, glm::vec2 size, int cloudIndex);

    // Drifts by speed x dt, then draws: a cloud moves only on frames on which it is drawn. The
    // renderer is not needed; the quad is the cloud's own.
    void drawCloud(SpriteRenderer& renderer, float dt);

    float getSpeed() const { return speed; }
    glm::vec2 getPosition() const { return pos; }
    glm::vec2 getSize() const { return size; }

private:
    float speed; // px/s, positive is to the right
    glm::vec2 pos;
    glm::vec2 size;
    glm::vec4 spriteUVs;
    GLuint quadVAO;
    GLuint VBO;
    GLuint EBO;
    Texture Sprite;
    tileSet spriteSheet;
};

#pragma once

#include "logic/shader.h"
#include "logic/texture.h"

#include <glad/gl.h>
#include <glm/glm.hpp>

// Draws one textured quad per call: a sheet tile at a position and size in world pixels.
//
// The quad layout shared with terrain blocks and clouds: four vertices of (x, y, u, v) floats at
// attribute 0, 16-byte stride, in the corner order bottom-left, top-right, top-left, bottom-right,
// carrying (uL, vB), (uR, vT), (uL, vT), (uR, vB) of a tile rectangle.
class SpriteRenderer {
public:
    explicit SpriteRenderer(Shader& shader);
    ~SpriteRenderer();

    // rotate is accepted for the interface's sake and ignored; callers pass 0.
    void DrawSprite(Texture& texture, glm::vec2 position, glm::vec4 UV, glm::vec2 size,
                    GLfloat rotate);

private:
    Shader shader;
    GLuint quadVAO;
    GLuint VBO;
    GLuint EBO;

    void initRenderData();
};

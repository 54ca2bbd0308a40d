#pragma once

#include "logic/shader.h"
#include "logic/texture.h"

#include <glad/gl.h>
#include <glm/glm.hpp>

// Draws one textured quad per call (see logic/quad.h): a sheet tile at a position and size in
// world pixels, its four corners uploaded afresh each time.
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

#include "logic/spriteRenderer.h"

#include "logic/resourceManager.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr GLuint quadIndices[] = {2, 1, 0, 0, 1, 3};
constexpr GLsizei quadIndexCount = 6;
constexpr GLint floatsPerVertex = 4;
} // namespace

SpriteRenderer::SpriteRenderer(Shader& shader) : shader(shader) {
    initRenderData();
}

SpriteRenderer::~SpriteRenderer() {
    glDeleteVertexArrays(1, &quadVAO);
}

void SpriteRenderer::initRenderData() {
    glGenVertexArrays(1, &quadVAO);
    glGenBuffers(1, &VBO);
    glGenBuffers(1, &EBO);

    // The index buffer is bound before the vertex array, so the array does not record it and
    // every draw binds it again.
    glBindBuffer(GL_ARRAY_BUFFER, VBO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);

    glBindVertexArray(quadVAO);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, floatsPerVertex, GL_FLOAT, GL_FALSE, floatsPerVertex * sizeof(float),
                          nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void SpriteRenderer::DrawSprite(Texture& texture, glm::vec2 position, glm::vec4 UV, glm::vec2 size,
                                GLfloat /*rotate*/) {
    const float uL = UV.x, vB = UV.y, uR = UV.z, vT = UV.w;
    const float vertices[] = {
        0.0f, 1.0f, uL, vB, //
        1.0f, 0.0f, uR, vT, //
        0.0f, 0.0f, uL, vT, //
        1.0f, 1.0f, uR, vB, //
    };

    ResourceManager::GetShader("shader").Use();
    glm::mat4 model = glm::mat4(1.0f);
    model = glm::translate(model, glm::vec3(position, 0.0f));
    model = glm::scale(model, glm::vec3(size, 0.0f));
    ResourceManager::GetShader("shader").SetMatrix4("model", model);

    glBindBuffer(GL_ARRAY_BUFFER, VBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);

    texture.bind();
    glBindVertexArray(quadVAO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glDrawElements(GL_TRIANGLES, quadIndexCount, GL_UNSIGNED_INT, nullptr);
}

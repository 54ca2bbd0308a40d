/*
 * Builds, stores and draws the textured rectangles behind blocks, clouds and sprites.
 * createQuadBuffers comes first, uploadQuadVertices then fills the vertex buffer, and drawQuad
 * needs both. A quad is placed either by world coordinates in its vertices or by the matrix from
 * quadModel.
 */
#include "logic/quad.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr GLint floatsPerVertex = 4;
constexpr GLsizei quadIndexCount = 6;
} // namespace

// The index lists rely on this corner order. From (10, 20) with size (30, 40), vertex 0 is the
// bottom left (10, 60) and vertex 1 the top right (40, 20).
QuadVertices quadVertices(glm::vec2 topLeft, glm::vec2 size, glm::vec4 uvs) {
    const float left = topLeft.x, top = topLeft.y;
    const float right = topLeft.x + size.x, bottom = topLeft.y + size.y;
    const float uL = uvs.x, vB = uvs.y, uR = uvs.z, vT = uvs.w;
    return {
        left,  bottom, uL, vB, //
        right, top,    uR, vT, //
        left,  top,    uL, vT, //
        right, bottom, uR, vB, //
    };
}

void createQuadBuffers(GLuint& quadVAO, GLuint& VBO, GLuint& EBO, const QuadIndices& indices) {
    glGenVertexArrays(1, &quadVAO);
    glGenBuffers(1, &VBO);
    glGenBuffers(1, &EBO);

    glBindBuffer(GL_ARRAY_BUFFER, VBO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLuint) * indices.size(), indices.data(),
                 GL_STATIC_DRAW);

    glBindVertexArray(quadVAO);
    glEnableVertexAttribArray(0);
    // The VAO records the buffer bound to GL_ARRAY_BUFFER at this call, so VBO must still be bound
    // here.
    glVertexAttribPointer(0, floatsPerVertex, GL_FLOAT, GL_FALSE, floatsPerVertex * sizeof(float),
                          nullptr);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void uploadQuadVertices(GLuint VBO, const QuadVertices& vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, VBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * vertices.size(), vertices.data(), GL_STATIC_DRAW);
}

void drawQuad(const Texture& texture, GLuint quadVAO, GLuint EBO) {
    texture.bind();
    glBindVertexArray(quadVAO);
    // createQuadBuffers binds the EBO before the VAO, so the VAO does not record it and each draw
    // binds it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glDrawElements(GL_TRIANGLES, quadIndexCount, GL_UNSIGNED_INT, nullptr);
}

glm::mat4 quadModel(glm::vec2 position, glm::vec2 size) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(position, 0.0f));
    // The scale acts on a vertex first, then the translation: with position (10, 20) and size (30,
    // 40), corner (1, 1) becomes (40, 60).
    return glm::scale(model, glm::vec3(size, 0.0f));
}

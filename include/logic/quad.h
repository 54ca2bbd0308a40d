#pragma once

#include "logic/texture.h"

#include <glad/gl.h>
#include <glm/glm.hpp>

#include <array>

// The textured quad that sprites, terrain blocks and clouds are all drawn with: four (x, y, u, v)
// vertices read as one vec4 at attribute 0 with a 16-byte stride, and six indices.
using QuadVertices = std::array<float, 16>;
using QuadIndices = std::array<GLuint, 6>;

// Terrain blocks and clouds draw their two triangles in this order.
inline constexpr QuadIndices sceneryQuadIndices = {0, 1, 2, 0, 1, 3};

// Corners in the order bottom-left, top-right, top-left, bottom-right (y grows downward),
// carrying (uL, vB), (uR, vT), (uL, vT), (uR, vB) of the tile rectangle uvs.
QuadVertices quadVertices(glm::vec2 topLeft, glm::vec2 size, glm::vec4 uvs);

// The unit square that a model matrix (quadModel) places and sizes.
inline QuadVertices unitQuadVertices(glm::vec4 uvs) {
    return quadVertices({0.0f, 0.0f}, {1.0f, 1.0f}, uvs);
}

// Generates the vertex array, vertex buffer and index buffer and uploads the indices. The index
// buffer is bound before the vertex array, so the array does not record it: every draw binds it
// again. Leaves texture unit 0 active.
void createQuadBuffers(GLuint& quadVAO, GLuint& VBO, GLuint& EBO, const QuadIndices& indices);

void uploadQuadVertices(GLuint VBO, const QuadVertices& vertices);

void drawQuad(const Texture& texture, GLuint quadVAO, GLuint EBO);

// Places the unit quad: translated to position, then scaled to size (z flattened to 0).
glm::mat4 quadModel(glm::vec2 position, glm::vec2 size);

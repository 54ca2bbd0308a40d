#include "logic/spriteRenderer.h"

#include "logic/quad.h"
#include "logic/resourceManager.h"

namespace {
// Two triangles over the four corners; the winding differs from blocks and clouds, which does
// not matter as faces are never culled.
constexpr QuadIndices spriteIndices = {2, 1, 0, 0, 1, 3};
} // namespace

SpriteRenderer::SpriteRenderer(Shader& shader) : shader(shader) {
    initRenderData();
}

SpriteRenderer::~SpriteRenderer() {
    glDeleteVertexArrays(1, &quadVAO);
}

// The vertex buffer gets its data at every draw.
void SpriteRenderer::initRenderData() {
    createQuadBuffers(quadVAO, VBO, EBO, spriteIndices);
}

void SpriteRenderer::DrawSprite(Texture& texture, glm::vec2 position, glm::vec4 UV, glm::vec2 size,
                                GLfloat /*rotate*/) {
    const QuadVertices vertices = unitQuadVertices(UV);
    ResourceManager::GetShader("shader").Use();
    ResourceManager::GetShader("shader").SetMatrix4("model", quadModel(position, size));
    uploadQuadVertices(VBO, vertices);
    drawQuad(texture, quadVAO, EBO);
}

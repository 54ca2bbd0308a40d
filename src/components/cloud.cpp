#include "cloud.h"

#include "logic/resourceManager.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr glm::ivec2 cloudSheetTiles{20, 20};
constexpr GLuint quadIndices[] = {0, 1, 2, 0, 1, 3};
constexpr GLsizei quadIndexCount = 6;
constexpr GLint floatsPerVertex = 4;
} // namespace

Cloud::Cloud(float speed, glm::vec2 pos, glm::vec2 size, int cloudIndex)
    : speed(speed), pos(pos), size(size),
      // Every cloud decodes the sheet again and keeps its own GL texture.
      Sprite(
          ResourceManager::LoadTexture("../art/background/CloudsBDayZefrondix.png", "cloudSheet")),
      spriteSheet(Sprite, cloudSheetTiles) {
    const CloudShape& shape = cloudIndexes[cloudIndex];
    spriteUVs = spriteSheet.getUVsExtended(shape.firstTile, shape.width, shape.height);

    const float uL = spriteUVs.x, vB = spriteUVs.y, uR = spriteUVs.z, vT = spriteUVs.w;
    const float vertices[] = {
        0.0f, 1.0f, uL, vB, //
        1.0f, 0.0f, uR, vT, //
        0.0f, 0.0f, uL, vT, //
        1.0f, 1.0f, uR, vB, //
    };

    glGenVertexArrays(1, &quadVAO);
    glGenBuffers(1, &VBO);
    glGenBuffers(1, &EBO);

    // The same order as a terrain block: the index buffer is bound before the vertex array, so
    // the array does not record it and every draw binds it again.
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

    // The shape never changes; only the model matrix moves the cloud.
    glBindBuffer(GL_ARRAY_BUFFER, VBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
}

void Cloud::drawCloud(SpriteRenderer& /*renderer*/, float dt) {
    // Nothing wraps a cloud around: it drifts on for as long as the game runs.
    pos.x += speed * dt;

    ResourceManager::GetShader("shader").Use();
    glm::mat4 model = glm::mat4(1.0f);
    model = glm::translate(model, glm::vec3(pos, 0.0f));
    model = glm::scale(model, glm::vec3(size, 0.0f));
    ResourceManager::GetShader("shader").SetMatrix4("model", model);

    Sprite.bind();
    glBindVertexArray(quadVAO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glDrawElements(GL_TRIANGLES, quadIndexCount, GL_UNSIGNED_INT, nullptr);
}

#include "cloud.h"

#include "logic/quad.h"
#include "logic/resourceManager.h"

namespace {
constexpr glm::ivec2 cloudSheetTiles{20, 20};
} // namespace

Cloud::Cloud(float speed, glm::vec2 pos, glm::vec2 size, int cloudIndex)
    : speed(speed), pos(pos), size(size),
      // Every cloud decodes the sheet again and keeps its own GL texture.
      Sprite(
          ResourceManager::LoadTexture("../art/background/CloudsBDayZefrondix.png", "cloudSheet")),
      spriteSheet(Sprite, cloudSheetTiles) {
    const CloudShape& shape = cloudIndexes[cloudIndex];
    spriteUVs = spriteSheet.getUVsExtended(shape.firstTile, shape.width, shape.height);

    // The shape never changes; only the model matrix moves the cloud.
    const QuadVertices unitQuad = unitQuadVertices(spriteUVs);
    createQuadBuffers(quadVAO, VBO, EBO, sceneryQuadIndices);
    uploadQuadVertices(VBO, unitQuad);
}

void Cloud::drawCloud(SpriteRenderer& /*renderer*/, float dt) {
    // Nothing wraps a cloud around: it drifts on for as long as the game runs.
    pos.x += speed * dt;

    ResourceManager::GetShader("shader").Use();
    ResourceManager::GetShader("shader").SetMatrix4("model", quadModel(pos, size));
    drawQuad(Sprite, quadVAO, EBO);
}

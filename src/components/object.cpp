#include "object.h"

#include "logic/quad.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr glm::ivec2 terrainSheetTiles{10, 10};
// Tile code k shows tile k + 10: by the sheet's one-row-up numbering that is column k mod 10,
// row k / 10 from the top, so code 1 is the top row's second cell.
constexpr unsigned int codeToTileOffset = 10;
} // namespace

Object::Object(Texture sprite, glm::vec2 pos, glm::vec2 size, int blockType)
    : position(pos), size(size), rotation(0.0f), blockType(blockType), sprite(sprite),
      spriteUVs(0.0f), buriedFaces(BlockFace::None) {
    spriteSheet = new tileSet(sprite, terrainSheetTiles);
    // Codes come from a text file: adding in unsigned arithmetic keeps a code near the top of the
    // int range from overflowing, it merely shows a wrapped-around tile.
    spriteUVs = spriteSheet->getUVs(
        static_cast<int>(static_cast<unsigned int>(blockType) + codeToTileOffset));

    objectBody.min = {position.x, position.y};
    objectBody.max = {position.x + size.x, position.y + size.y};

    // The block never moves, so its corners go up once, already in world coordinates.
    const QuadVertices corners = quadVertices(position, size, spriteUVs);
    std::copy(corners.begin(), corners.end(), std::begin(vertices));
    createQuadBuffers(quadVAO, VBO, EBO, sceneryQuadIndices);
    uploadQuadVertices(VBO, corners);
}

void Object::drawObject(SpriteRenderer& /*renderer*/) {
    drawQuad(sprite, quadVAO, EBO);
}

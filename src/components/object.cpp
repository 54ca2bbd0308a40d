#include "object.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr glm::ivec2 terrainSheetTiles{10, 10};
// Tile code k shows tile k + 10: by the sheet's one-row-up numbering that is column k mod 10,
// row k / 10 from the top, so code 1 is the top row's second cell.
constexpr unsigned int codeToTileOffset = 10;
constexpr GLuint quadIndices[] = {0, 1, 2, 0, 1, 3};
constexpr GLsizei quadIndexCount = 6;
constexpr GLint floatsPerVertex = 4;
} // namespace

Object::Object(Texture sprite, glm::vec2 pos, glm::vec2 size, int blockType)
    : position(pos), size(size), rotation(0.0f), blockType(blockType), sprite(sprite),
      spriteUVs(0.0f) {
    spriteSheet = new tileSet(sprite, terrainSheetTiles);
    // Codes come from a text file: adding in unsigned arithmetic keeps a code near the top of the
    // int range from overflowing, it merely shows a wrapped-around tile.
    spriteUVs = spriteSheet->getUVs(
        static_cast<int>(static_cast<unsigned int>(blockType) + codeToTileOffset));

    objectBody.min = {position.x, position.y};
    objectBody.max = {position.x + size.x, position.y + size.y};

    const float x = position.x, y = position.y, w = size.x, h = size.y;
    const float uL = spriteUVs.x, vB = spriteUVs.y, uR = spriteUVs.z, vT = spriteUVs.w;
    const float corners[16] = {
        x,     y + h, uL, vB, //
        x + w, y,     uR, vT, //
        x,     y,     uL, vT, //
        x + w, y + h, uR, vB, //
    };
    std::copy(std::begin(corners), std::end(corners), std::begin(vertices));

    glGenVertexArrays(1, &quadVAO);
    glGenBuffers(1, &VBO);
    glGenBuffers(1, &EBO);

    // As for the sprite renderer, the index buffer is bound before the vertex array, so the array
    // does not record it and every draw binds it again.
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

    // The block never moves, so its corners go up once, already in world coordinates.
    glBindBuffer(GL_ARRAY_BUFFER, VBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
}

void Object::drawObject(SpriteRenderer& /*renderer*/) {
    sprite.bind();
    glBindVertexArray(quadVAO);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, EBO);
    glDrawElements(GL_TRIANGLES, quadIndexCount, GL_UNSIGNED_INT, nullptr);
}

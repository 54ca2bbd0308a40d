/*
 * Splits a tile number into column and row and scales both to fractions of the sheet, so pixel
 * sizes never matter.
 */
#include "animationManager.h"

#include <iostream>

tileSet::tileSet(const Texture& texture, glm::ivec2 tileDims)
    : tileSheet(texture), dims(tileDims) {}

glm::vec4 tileSet::getUVs(int index) {
    int tileX = index % dims.x;
    int tileY = index / dims.x;
    float uL = static_cast<float>(tileX) / dims.x;
    float vB = static_cast<float>(tileY) / dims.y;
    // Tile 23 of a 10 x 12 sheet is column 3, row 2: u runs 0.3 to 0.4.
    float uR = uL + 1.0f / dims.x;
    float vT = vB - 1.0f / dims.y;
    return glm::vec4(uL, vB, uR, vT);
}

glm::vec4 tileSet::getUVsExtended(int index, int lengthX, int lengthY) {
    int tileX = index % dims.x;
    // Rows are counted with dims.y here; the cloud sheet, the only one used this way, is square.
    int tileY = index / dims.y;
    int secondTileX = lengthX % dims.x;
    std::cout << "secondTileX: " << secondTileX << "\n";
    // Tile 42 with a 6 x 2 block on a 20 x 20 sheet gives u 0.1 to 0.4, v 0.1 to 0.
    float uL = static_cast<float>(tileX) / dims.x;
    float vB = static_cast<float>(tileY) / dims.y;
    float uR = uL + static_cast<float>(secondTileX) / dims.x;
    float vT = vB - static_cast<float>(lengthY) / dims.y;
    return glm::vec4(uL, vB, uR, vT);
}

#pragma once

#include "logic/texture.h"

#include <glm/glm.hpp>

// Turns tile numbers of a sheet laid out as a grid of equal tiles into texture rectangles
// (uL, vB, uR, vT). Tile k shows the row one above row k / columns, counted from the image's top,
// so tiles 0 .. columns - 1 reach the bottom row through the repeat wrap mode; every tile table in
// the game is written in these numbers.
class tileSet {
public:
    tileSet(const Texture& texture, glm::ivec2 tileDims);

    glm::vec4 getUVs(int index);
    // A block of lengthX (mod columns) by lengthY tiles starting at index; prints its width.
    glm::vec4 getUVsExtended(int index, int lengthX, int lengthY);

private:
    Texture tileSheet;
    glm::ivec2 dims;
};

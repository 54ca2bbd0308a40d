#pragma once

#include "logic/spriteRenderer.h"
#include "logic/texture.h"
#include "object.h"

#include <glm/glm.hpp>

#include <istream>
#include <vector>

using TileGrid = std::vector<std::vector<unsigned int>>;

// Reads rows of whitespace-separated unsigned tile codes, one row per line; a row ends at the
// first thing that is not a 32-bit unsigned number (a stray character, a minus sign, a value too
// big), and the rest of that line is ignored. An empty line gives an empty row.
TileGrid parseTileCodes(std::istream& in);

// The level: a grid of tile codes turned into static blocks at start-up. The first row sets the
// width; codes missing from a shorter row are empty space. Blocks are kept, and drawn, row by row
// from the top, left to right. Blocks beside, above or below each other in the grid share the face
// between them, and each block knows which of its faces are buried that way.
class World {
public:
    // Neighbouring blocks in a row overlap by 1 % of their width, which hides seams between tiles.
    // Multiplied in double: in float, far columns would land a rounding step away from where the
    // level has always put them.
    static constexpr double columnSpacing = 0.99;

    Texture Sprite;
    glm::vec2 blocksize;
    std::vector<Object*> objects;
    TileGrid tileData;

    World(const char* file, glm::vec2 blockSize);

    void drawWorld(SpriteRenderer& renderer);
};

#pragma once

#include "logic/spriteRenderer.h"
#include "logic/texture.h"
#include "object.h"

#include <glm/glm.hpp>

#include <istream>
#include <vector>

using TileGrid = std::vector<std::vector<unsigned int>>;

// Reads rows of whitespace-separated unsigned tile codes, one row per line; a row ends at the
// first thing that is not a 32-bit unsigned number.
TileGrid parseTileCodes(std::istream& in);

// The level: a grid of tile codes turned into static blocks at start-up.
class World {
public:
    Texture Sprite;
    glm::vec2 blocksize;
    std::vector<Object*> objects;
    TileGrid tileData;

    World(const char* file, glm::vec2 blockSize);

    void drawWorld(SpriteRenderer& renderer);
};

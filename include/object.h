#pragma once

#include "animationManager.h"
#include "blockFaces.h"
#include "collision/c2.h"
#include "logic/spriteRenderer.h"
#include "logic/texture.h"

#include <glad/gl.h>
#include <glm/glm.hpp>

// One static terrain block: a textured square whose quad is uploaded once, in world coordinates.
class Object {
public:
    float vertices[16];
    glm::vec2 position; // top-left corner, world px
    glm::vec2 size;
    float rotation;
    int blockType; // the tile code from the terrain file
    Texture sprite;
    c2AABB objectBody;
    GLuint quadVAO;
    GLuint VBO;
    GLuint EBO;
    glm::vec4 spriteUVs;
    tileSet* spriteSheet;
    // BlockFace bits of the faces shared with neighbouring blocks; none for a block on its own. The
    // world marks them once all its blocks are known.
    unsigned int buriedFaces;

    Object(Texture sprite, glm::vec2 pos, glm::vec2 size, int blockType);

    // The renderer is not needed: the quad is already in world coordinates.
    void drawObject(SpriteRenderer& renderer);
};

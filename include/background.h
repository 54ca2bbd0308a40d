#pragma once

#include "cloud.h"
#include "logic/spriteRenderer.h"

#include <glm/glm.hpp>

#include <vector>

// The raw results of the five rand() calls that place one small cloud, in the order drawn.
struct CloudDraws {
    int x;
    int y;
    int size;
    int speed;
    int shape;
};

// Where a small cloud starts, how big it is and how fast it drifts.
struct CloudLayout {
    float speed; // px/s
    glm::vec2 pos;
    glm::vec2 size;
    int cloudIndex;
};

// Needs no GL: the arithmetic from one cloud's draws to its layout.
CloudLayout layoutFromDraws(const CloudDraws& draws);

// Seeds the standard generator with seed and lays out the small clouds from its draws, in order.
std::vector<CloudLayout> scatterClouds(unsigned int seed);

// The sky: small clouds scattered from the current second, then one large cloud drawn over them.
class Background {
public:
    Background();

    // The renderer is not needed; every cloud draws its own quad.
    void drawBackground(SpriteRenderer& renderer, float dt);

    const Cloud* getCloud() const { return cloud; }
    const std::vector<Cloud*>& getClouds() const { return clouds; }

private:
    // A single-cloud slot the sky never fills: every cloud lives in clouds.
    Cloud* cloud;
    // Owned, and kept until the process ends.
    std::vector<Cloud*> clouds;
};

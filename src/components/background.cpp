#include "background.h"

#include <cstdlib>
#include <ctime>

namespace {
// Small clouds: how many, and the ranges their draws are folded into.
constexpr int smallCloudCount = 50;
constexpr int spreadX = 4000;    // px: x draws fold to 1 .. 4000
constexpr float shiftX = 500.0f; // px: so clouds start from x = -499 to 3500
constexpr int spreadY = 1000;    // px: y from 1 to 1000
// Scale = sizeNumerator / divisor with divisor from 3 to 8, so from 5/8 to 5/3.
constexpr double sizeNumerator = 5.0;
constexpr int sizeDivisorCount = 6;
constexpr int smallestSizeDivisor = 3;
// Speed = step x scale with step 0, 1 or 2: a third stand still, and bigger clouds drift faster.
constexpr int speedSteps = 3;
// Only the first four shapes are scattered; the last belongs to the large cloud.
constexpr int scatteredShapeCount = 4;
constexpr float tilePixels = 128.0f; // px per sheet tile at scale 1

// The large cloud, drawn last over the others: shape 4, stretched to 1.5 times its tiles' height.
constexpr float largeCloudSpeed = 1.0f; // px/s
constexpr glm::vec2 largeCloudPos{1000.0f, 300.0f};
constexpr glm::vec2 largeCloudSize{768.0f, 384.0f};
constexpr int largeCloudShape = 4;
} // namespace

CloudLayout layoutFromDraws(const CloudDraws& draws) {
    const int xScalar = draws.x % spreadX + 1;
    const int yScalar = draws.y % spreadY + 1;
    const float sizeScalar =
        static_cast<float>(sizeNumerator / (draws.size % sizeDivisorCount + smallestSizeDivisor));
    const int speedScalar = draws.speed % speedSteps;
    const int cloudIndex = draws.shape % scatteredShapeCount;

    const CloudShape& shape = cloudIndexes[cloudIndex];
    CloudLayout layout;
    layout.speed = speedScalar * sizeScalar;
    layout.pos = glm::vec2(static_cast<float>(xScalar) - shiftX, static_cast<float>(yScalar));
    layout.size = glm::vec2(tilePixels * shape.width, tilePixels * shape.height) * sizeScalar;
    layout.cloudIndex = cloudIndex;
    return layout;
}

std::vector<CloudLayout> scatterClouds(unsigned int seed) {
    std::srand(seed);
    std::vector<CloudLayout> layouts;
    for (int i = 0; i < smallCloudCount; ++i) {
        // Separate statements: the order of the draws is what fixes the layout for a seed.
        CloudDraws draws;
        draws.x = std::rand();
        draws.y = std::rand();
        draws.size = std::rand();
        draws.speed = std::rand();
        draws.shape = std::rand();
        layouts.push_back(layoutFromDraws(draws));
    }
    return layouts;
}

Background::Background() : cloud(nullptr) {
    // Seeded from the current second: two runs started within the same second share a sky.
    for (const CloudLayout& layout : scatterClouds(static_cast<unsigned int>(std::time(nullptr)))) {
        clouds.push_back(new Cloud(layout.speed, layout.pos, layout.size, layout.cloudIndex));
    }
    clouds.push_back(new Cloud(largeCloudSpeed, largeCloudPos, largeCloudSize, largeCloudShape));
}

void Background::drawBackground(SpriteRenderer& renderer, float dt) {
    for (Cloud* cloud : clouds) {
        cloud->drawCloud(renderer, dt);
    }
}

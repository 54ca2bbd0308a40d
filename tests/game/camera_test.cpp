/*
 * Works the camera out in numbers: a player position becomes an offset, the offset becomes a main
 * or a parallax view, and a world point is sent through that view to see where it lands.
 * Everything is compared before projection, so each expected value can be found by hand.
 */
#include "camera.h"

#include <gtest/gtest.h>

namespace {
constexpr float screenWidth = 1920.0f;
constexpr float screenHeight = 1080.0f;
const glm::vec2 playerSize{192.0f, 192.0f};

// Where a world point lands in a view, before the projection.
glm::vec2 seen(const glm::mat4& view, glm::vec2 world) {
    // With w at 1 the view's translation moves the point; z is dropped.
    glm::vec4 p = view * glm::vec4(world, 0.0f, 1.0f);
    return {p.x, p.y};
}

void expectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}
} // namespace

TEST(Camera, StartPositionGivesTheKnownTranslations) {
    // Player centre (996, 1596) less half the screen (960, 540).
    glm::vec2 offset = cameraOffset({900.0f, 1500.0f}, playerSize, screenWidth, screenHeight);
    expectNear(offset, {36.0f, 1056.0f});
    expectNear(seen(parallaxView(offset), {0.0f, 0.0f}), {-7.2f, -52.8f});
    // The main view sits 250 lower than the bare offset: -1056 + 250 = -806.
    expectNear(seen(mainView(offset), {0.0f, 0.0f}), {-36.0f, -806.0f});
    EXPECT_NEAR((mainView(offset) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)).z, -1.0f, 1e-6f);
}

TEST(Camera, PlayerCentreSitsMiddleAcrossAndLowDown) {
    const glm::vec2 position{900.0f, 1500.0f};
    glm::vec2 offset = cameraOffset(position, playerSize, screenWidth, screenHeight);
    expectNear(seen(mainView(offset), position + playerSize / 2.0f), {960.0f, 790.0f});
}

TEST(Camera, MovingRightShiftsTerrainFullyAndCloudsByAFifth) {
    const glm::vec2 terrainPoint{500.0f, 1700.0f};
    struct Step {
        glm::vec2 move;
        glm::vec2 terrainShift;
        glm::vec2 cloudShift;
    };
    const Step steps[] = {
        {{100.0f, 0.0f}, {-100.0f, 0.0f}, {-20.0f, 0.0f}},
        {{0.0f, -200.0f}, {0.0f, 200.0f}, {0.0f, 10.0f}},
    };
    const glm::vec2 start{900.0f, 1500.0f};
    for (const Step& step : steps) {
        glm::vec2 before = cameraOffset(start, playerSize, screenWidth, screenHeight);
        glm::vec2 after = cameraOffset(start + step.move, playerSize, screenWidth, screenHeight);
        // Subtracting two views cancels that fixed 250, leaving only the movement.
        expectNear(seen(mainView(after), terrainPoint) - seen(mainView(before), terrainPoint),
                   step.terrainShift);
        // Clouds follow a fifth across but a twentieth down: 200 / 20 = 10.
        expectNear(seen(parallaxView(after), terrainPoint) -
                       seen(parallaxView(before), terrainPoint),
                   step.cloudShift);
    }
}

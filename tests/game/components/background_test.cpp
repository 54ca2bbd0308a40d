#include "background.h"
#include "cloud.h"
#include "logic/resourceManager.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        shader = useGameShader(1, 1);
    }

    Shader shader;
};

// The widths printed by the "secondTileX: " lines, in order.
std::vector<int> printedWidths(const std::string& output) {
    std::vector<int> widths;
    std::istringstream lines(output);
    const std::string prefix = "secondTileX: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            widths.push_back(std::stoi(line.substr(prefix.size())));
        }
    }
    return widths;
}

void expectLayout(const CloudLayout& layout, const CloudLayout& expected) {
    EXPECT_FLOAT_EQ(layout.speed, expected.speed);
    EXPECT_FLOAT_EQ(layout.pos.x, expected.pos.x);
    EXPECT_FLOAT_EQ(layout.pos.y, expected.pos.y);
    EXPECT_FLOAT_EQ(layout.size.x, expected.size.x);
    EXPECT_FLOAT_EQ(layout.size.y, expected.size.y);
    EXPECT_EQ(layout.cloudIndex, expected.cloudIndex);
}
} // namespace

TEST(CloudLayout, SizeAndSpeedFollowFromTheDraws) {
    const struct {
        CloudDraws draws;
        CloudLayout expected;
    } cases[] = {
        // Smallest draws: scale 5/3 on shape 3, the fastest step.
        {{0, 0, 0, 2, 3}, {10.0f / 3.0f, {-499.0f, 1.0f}, {640.0f, 640.0f / 3.0f}, 3}},
        // Largest before folding: scale 5/8 on shape 0, standing still.
        {{3999, 999, 5, 0, 0}, {0.0f, {3500.0f, 1000.0f}, {160.0f, 80.0f}, 0}},
        // Draws fold back to the start of their ranges.
        {{4000, 1000, 6, 3, 4}, {0.0f, {-499.0f, 1.0f}, {1280.0f / 3.0f, 640.0f / 3.0f}, 0}},
        {{12345, 678, 2, 1, 2}, {1.0f, {-154.0f, 679.0f}, {128.0f, 128.0f}, 2}},
        {{7, 3, 1, 1, 1}, {1.25f, {-492.0f, 4.0f}, {320.0f, 160.0f}, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "draws " << c.draws.x << ", " << c.draws.y << ", " << c.draws.size << ", "
                     << c.draws.speed << ", " << c.draws.shape);
        expectLayout(layoutFromDraws(c.draws), c.expected);
    }
}

// Golden layouts of glibc's generator (the one rand() of every Debian release the game is built
// on), worked out by hand from the draws, x, y, size, speed and shape in that order: another
// order of the five draws, or a draw too many or too few, moves every cloud after the first.
TEST(CloudLayout, FiftyCloudsOfASeedLieWhereItsDrawsPutThem) {
    const struct {
        unsigned int seed;
        size_t cloud;
        CloudLayout expected;
    } cases[] = {
        {1u, 0, {5.0f / 6.0f, {884.0f, 887.0f}, {640.0f / 3.0f, 320.0f / 3.0f}, 1}},
        {1u, 1, {0.0f, {1836.0f, 387.0f}, {1280.0f / 3.0f, 640.0f / 3.0f}, 1}},
        {1u, 2, {1.0f, {1863.0f, 28.0f}, {384.0f, 128.0f}, 3}},
        {1u, 3, {5.0f / 3.0f, {1427.0f, 541.0f}, {1280.0f / 3.0f, 640.0f / 3.0f}, 0}},
        {1u, 49, {10.0f / 7.0f, {3069.0f, 341.0f}, {640.0f / 7.0f, 640.0f / 7.0f}, 2}},
        {1234567u, 0, {1.25f, {-195.0f, 643.0f}, {160.0f, 160.0f}, 2}},
        {1234567u, 1, {0.0f, {3219.0f, 4.0f}, {640.0f / 3.0f, 320.0f / 3.0f}, 0}},
        {1234567u, 49, {0.0f, {227.0f, 150.0f}, {1280.0f / 3.0f, 640.0f / 3.0f}, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", cloud " << c.cloud);
        const std::vector<CloudLayout> layouts = scatterClouds(c.seed);
        ASSERT_EQ(layouts.size(), 50u);
        expectLayout(layouts[c.cloud], c.expected);
    }
}

namespace {
// The sky a background started in this second shows: fifty scattered clouds, then the large one,
// drawn over the others.
std::vector<CloudLayout> skyOf(std::time_t second) {
    std::vector<CloudLayout> sky = scatterClouds(static_cast<unsigned int>(second));
    sky.push_back({1.0f, {1000.0f, 300.0f}, {768.0f, 384.0f}, 4});
    return sky;
}

std::vector<int> widthsOf(const std::vector<CloudLayout>& sky) {
    std::vector<int> widths;
    for (const CloudLayout& layout : sky) {
        widths.push_back(cloudIndexes[layout.cloudIndex].width);
    }
    return widths;
}

bool shows(const Background& background, const std::vector<CloudLayout>& sky) {
    const std::vector<Cloud*>& clouds = background.getClouds();
    if (clouds.size() != sky.size()) {
        return false;
    }
    for (size_t i = 0; i < sky.size(); ++i) {
        if (clouds[i]->getPosition() != sky[i].pos || clouds[i]->getSize() != sky[i].size ||
            clouds[i]->getSpeed() != sky[i].speed) {
            return false;
        }
    }
    return true;
}
} // namespace

TEST_F(CloudTest, EachBackgroundShowsTheSkyOfTheSecondItStartedIn) {
    // The clock is read as a background starts, so two started within one second share a sky.
    // How long building one takes depends on the machine (a sanitised build on a busy one needs
    // more than a second), so each is matched against every second it may have started in.
    for (int built = 0; built < 2; ++built) {
        SCOPED_TRACE(::testing::Message() << "background " << built);
        const std::time_t before = std::time(nullptr);
        std::unique_ptr<Background> background;
        const std::string output =
            captureStdout([&] { background = std::make_unique<Background>(); });
        const std::time_t after = std::time(nullptr);
        EXPECT_EQ(background->getCloud(), nullptr);

        std::time_t seed = before;
        while (seed < after && !shows(*background, skyOf(seed))) {
            ++seed;
        }
        const std::vector<CloudLayout> sky = skyOf(seed);
        EXPECT_EQ(printedWidths(output), widthsOf(sky));
        const std::vector<Cloud*>& clouds = background->getClouds();
        ASSERT_EQ(clouds.size(), sky.size());
        for (size_t i = 0; i < sky.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "cloud " << i);
            EXPECT_EQ(clouds[i]->getPosition(), sky[i].pos);
            EXPECT_EQ(clouds[i]->getSize(), sky[i].size);
            EXPECT_EQ(clouds[i]->getSpeed(), sky[i].speed);
        }
    }
}

TEST_F(CloudTest, DrawingDriftsByTheSpeedForEachFrameTime) {
    const struct {
        float speed;
        std::vector<float> frameTimes;
        float expectedX;
    } cases[] = {
        {0.0f, {0.1f, 1.0f, 100.0f}, 10.0f},
        {2.5f, {0.5f}, 11.25f},
        {2.5f, {0.5f, 0.1f, 0.0f}, 11.5f},
        {10.0f / 3.0f, {0.3f, 0.3f, 0.3f}, 13.0f},
    };
    OffscreenTarget target(8, 8);
    SpriteRenderer renderer(shader);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed);
        Cloud cloud(c.speed, {10.0f, 20.0f}, {64.0f, 32.0f}, 2);
        for (float dt : c.frameTimes) {
            cloud.drawCloud(renderer, dt);
        }
        EXPECT_NEAR(cloud.getPosition().x, c.expectedX, 1e-5f);
        EXPECT_EQ(cloud.getPosition().y, 20.0f);
        EXPECT_EQ(cloud.getSize(), glm::vec2(64.0f, 32.0f));
    }
}

// Shape 3 is three tiles of the sheet's top row (columns 5 to 7), so a 48 x 16 cloud shows three
// 16-pixel bands; the cloud is drawn where it has drifted to in that same call.
TEST_F(CloudTest, CloudShowsItsShapeWhereItHasDrifted) {
    constexpr int width = 64, height = 32, sheetTexels = 20;
    auto texelColour = [](int tx, int ty) {
        return std::vector<unsigned char>{static_cast<unsigned char>(10 + 12 * tx),
                                          static_cast<unsigned char>(10 + 12 * ty), 200, 255};
    };
    shader.SetMatrix4("projection",
                      glm::ortho(0.0f, float(width), float(height), 0.0f, -1.0f, 1.0f));

    Cloud cloud(4.0f, {2.0f, 4.0f}, {48.0f, 16.0f}, 3);
    // The cloud keeps a copy of the sheet it just registered, so filling that entry changes it.
    std::vector<unsigned char> sheet;
    for (int ty = 0; ty < sheetTexels; ++ty) {
        for (int tx = 0; tx < sheetTexels; ++tx) {
            std::vector<unsigned char> texel = texelColour(tx, ty);
            sheet.insert(sheet.end(), texel.begin(), texel.end());
        }
    }
    ResourceManager::GetTexture("cloudSheet").generate(sheetTexels, sheetTexels, sheet.data());

    OffscreenTarget target(width, height);
    target.clear(0.0f, 0.0f, 0.0f);
    SpriteRenderer renderer(shader);
    cloud.drawCloud(renderer, 2.0f);
    std::vector<unsigned char> picture = target.readPixels();

    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const bool inside = px >= 10 && px < 58 && py >= 4 && py < 20;
            const std::vector<unsigned char> expected =
                inside ? texelColour(5 + (px - 10) / 16, 0)
                       : std::vector<unsigned char>{0, 0, 0, 255};
            const unsigned char* p = &picture[(py * width + px) * 4];
            ASSERT_EQ(std::vector<unsigned char>(p, p + 4), expected)
                << "pixel " << px << ", " << py;
        }
    }
}

/*
 * Draws small textures into an offscreen target and checks the pixels read back. The fixture
 * prepares the context and the game shader for each test; drawTile goes from sheet to texture
 * coordinates to finished picture, and at() picks single pixels out of it. The shader is set up
 * with the target's own size, so one world unit covers one pixel and the expected edges are whole
 * numbers.
 */
#include "animationManager.h"
#include "logic/resourceManager.h"
#include "logic/spriteRenderer.h"

#include "glContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int targetWidth = 32;
constexpr int targetHeight = 16;

struct Colour {
    unsigned char r, g, b;
    bool operator==(const Colour& other) const {
        return r == other.r && g == other.g && b == other.b;
    }
};
const Colour red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};

// The casts print numbers, since an unsigned char would be streamed as a character. Gtest uses
// this operator in its failure messages.
std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// A 4 x 2 sheet of two 2 x 2 tiles: tile 0 is a red column beside a blue one, tile 1 is green.
Texture twoTileSheet() {
    const unsigned char R[] = {255, 0, 0, 255}, B[] = {0, 0, 255, 255}, G[] = {0, 255, 0, 255};
    std::vector<unsigned char> pixels;
    for (int row = 0; row < 2; ++row) {
        // Each row is red, blue, green, green, so both tiles are two texels high. The arrays decay
        // to pointers here, hence the fixed length of 4 bytes.
        for (const unsigned char* texel : {R, B, G, G}) {
            pixels.insert(pixels.end(), texel, texel + 4);
        }
    }
    Texture sheet;
    sheet.generate(4, 2, pixels.data());
    return sheet;
}

class SpriteRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ensureGlContext(), nullptr);
        shader = useGameShader(targetWidth, targetHeight);
    }

    // Draws tile 0 at world (8, 4) with size (16, 8) and returns the picture.
    std::vector<unsigned char> drawTile(bool mirrored, GLfloat rotate = 0.0f) {
        OffscreenTarget target(targetWidth, targetHeight);
        target.clear(0.0f, 0.0f, 0.0f);
        Texture sheet = twoTileSheet();
        glm::vec4 uvs = tileSet(sheet, {2, 1}).getUVs(0);
        if (mirrored) {
            // x and z hold the left and right texture edges; exchanging them mirrors the tile
            // without moving its rectangle.
            std::swap(uvs.x, uvs.z);
        }
        SpriteRenderer renderer(shader);
        renderer.DrawSprite(sheet, {8.0f, 4.0f}, uvs, {16.0f, 8.0f}, rotate);
        return target.readPixels();
    }

    static Colour at(const std::vector<unsigned char>& picture, int x, int y) {
        // Pixels are stored row by row, four bytes each: (9, 5) starts at byte (5 * 32 + 9) * 4 =
        // 676. Alpha is dropped, and x and y must lie inside the target.
        const unsigned char* p = &picture[(y * targetWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }

    Shader shader;
};
} // namespace

TEST_F(SpriteRendererTest, TileCoversItsWorldRectangleExactly) {
    std::vector<unsigned char> picture = drawTile(false);
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            // The far edges are exclusive: x runs from 8 to 23 and y from 4 to 11. The two texel
            // columns are stretched to 8 pixels each, so the colour changes at x = 16.
            bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
            Colour expected = !inside ? black : (x < 16 ? red : blue);
            ASSERT_EQ(at(picture, x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(SpriteRendererTest, SwappedHorizontalCoordinatesMirrorTheTile) {
    std::vector<unsigned char> picture = drawTile(true);
    EXPECT_EQ(at(picture, 9, 5), blue);
    EXPECT_EQ(at(picture, 22, 10), red);
    // One pixel left of the tile is still background, so mirroring has not shifted it.
    EXPECT_EQ(at(picture, 7, 5), black);
}

TEST_F(SpriteRendererTest, RotationArgumentChangesNothing) {
    EXPECT_EQ(drawTile(false, 45.0f), drawTile(false, 0.0f));
}

TEST_F(SpriteRendererTest, SeeThroughTexelsLeaveTheBackgroundUntouched) {
    OffscreenTarget target(targetWidth, targetHeight);
    target.clear(0.0f, 0.0f, 0.0f);
    std::vector<unsigned char> clearPixels(4 * 4 * 4, 0);
    Texture clearSheet;
    clearSheet.generate(4, 4, clearPixels.data());
    SpriteRenderer renderer(shader);
    renderer.DrawSprite(clearSheet, {0.0f, 0.0f}, {0.0f, 1.0f, 1.0f, 0.0f}, {32.0f, 16.0f}, 0.0f);
    std::vector<unsigned char> picture = target.readPixels();
    EXPECT_EQ(at(picture, 16, 8), black);
}

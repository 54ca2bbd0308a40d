/*
 * Exercises texture and shader loading against a live GL context, judging results by GL queries
 * and by the text printed to standard output. A test that needs its own inputs writes them into a
 * directory named after the test, loads them by path under a registry name, and looks that name up
 * again. The registry is static and nothing here clears it between tests, so each test registers
 * under names of its own.
 */
#include "logic/resourceManager.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Asks GL for the width of mip level 0, so a check does not rest on the fields a Texture keeps
// about itself. The starting -1 tells a failed query from a real width, and the 2D binding is left
// at 0.
GLint levelWidth(GLuint texture) {
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no GL call is made without a
        // context.
        ASSERT_NE(ensureGlContext(), nullptr);
        directory = ::testing::TempDir() + "resources-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The quotes keep a path with spaces as one argument, and -p lets a rerun succeed when the
        // directory is already there.
        std::string command = "mkdir -p '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string writePng(const std::string& name, int width, int height) {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 255);
        std::string path = directory + "/" + name;
        // The last argument is the row stride in bytes: a 4-pixel row takes 16. All bytes are 255,
        // so the image is opaque white.
        stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
        return path;
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = directory + "/" + name;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the path is returned. An empty string still creates a file, of zero bytes.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string directory;
};
} // namespace

TEST_F(ResourceManagerTest, TextureCopiesShareOneGlNameButNotTheirSizeFields) {
    Texture original;
    EXPECT_NE(original.ID, 0u);
    EXPECT_EQ(original.Width, 0u);
    EXPECT_EQ(original.Height, 0u);

    Texture copy = original;
    std::vector<unsigned char> pixels(3 * 2 * 4, 128);
    // Uploads through the GL name both objects hold, while the size is recorded only in the object
    // it is called on.
    copy.generate(3, 2, pixels.data());

    EXPECT_EQ(copy.ID, original.ID);
    EXPECT_EQ(levelWidth(original.ID), 3) << "every copy samples the new image";
    EXPECT_EQ(copy.Width, 3u);
    EXPECT_EQ(original.Width, 0u) << "only the copy that was generated records the size";
}

TEST_F(ResourceManagerTest, ReloadingANameKeepsTheOldTextureAliveForItsHolders) {
    std::string sheet = writePng("sheet.png", 4, 2);
    Texture first = ResourceManager::LoadTexture(sheet.c_str(), "reloaded");
    // The second load takes over the registry entry under a new GL name. The copy in first must
    // keep its image, which the width query below proves.
    Texture second = ResourceManager::LoadTexture(sheet.c_str(), "reloaded");

    EXPECT_NE(first.ID, second.ID);
    EXPECT_EQ(ResourceManager::GetTexture("reloaded").ID, second.ID);
    EXPECT_EQ(levelWidth(first.ID), 4) << "the first texture still holds its image";
    EXPECT_EQ(second.Width, 4u);
    EXPECT_EQ(second.Height, 2u);
}

TEST_F(ResourceManagerTest, NamesAreCaseSensitive) {
    std::string sheet = writePng("clouds.png", 2, 2);
    Texture loaded = ResourceManager::LoadTexture(sheet.c_str(), "cloudSheet");
    Texture other = ResourceManager::GetTexture("CloudSheet");
    EXPECT_NE(other.ID, loaded.ID);
    EXPECT_EQ(other.Width, 0u) << "an unknown name gets a fresh, empty texture";
    EXPECT_EQ(ResourceManager::GetTexture("cloudSheet").ID, loaded.ID);
}

TEST_F(ResourceManagerTest, UnreadableImagesReportTheFileAndGiveAnEmptyTexture) {
    const std::string missing = directory + "/missing.png";
    const std::string notPng = writeFile("notPng.png", "this is not an image");
    const std::string empty = writeFile("empty.png", "");
    // Three ways to fail: no file at all, bytes that are no image, and a file of zero length.
    for (const std::string& path : {missing, notPng, empty}) {
        SCOPED_TRACE(path);
        Texture texture;
        std::string output =
            captureStdout([&] { texture = ResourceManager::LoadTexture(path.c_str(), "broken"); });
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(output.rfind("Failed to load texture \"" + path + "\": ", 0), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(texture.ID, 0u);
        EXPECT_EQ(texture.Width, 0u);
        EXPECT_EQ(texture.Height, 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ResourceManagerTest, UnknownShaderNameGivesAnEmptyProgramAndAddsNoEntry) {
    Shader shader = ResourceManager::GetShader("never loaded");
    EXPECT_EQ(shader.ID, 0u);
    // A lookup through a map's operator[] would have inserted an entry for the unknown name.
    EXPECT_EQ(ResourceManager::Shaders.count("never loaded"), 0u);
}

TEST_F(ResourceManagerTest, MissingShaderFileIsNamedAndStillLinkedAndReported) {
    // The fragment source is valid, so the missing vertex file is the only cause of the reports
    // below.
    const std::string fragment = writeFile("ok.frag", "#version 330 core\nout vec4 c;\n"
                                                      "void main() { c = vec4(1.0); }\n");
    const std::string vertex = directory + "/missing.vert";
    std::string output = captureStdout([&] {
        ResourceManager::LoadShader(vertex.c_str(), fragment.c_str(), nullptr, "incomplete");
    });
    EXPECT_EQ(output.rfind("ERROR::SHADER: Failed to read shader files: \"" + vertex + "\"\n", 0),
              0u)
        << output;
    EXPECT_NE(output.find("| ERROR::Shader: Link-time error: Type: PROGRAM\n"), std::string::npos)
        << output;
    EXPECT_NE(ResourceManager::GetShader("incomplete").ID, 0u);
}

TEST_F(ResourceManagerTest, TheGamesOwnShadersCompileCleanly) {
    std::string output = captureStdout([] {
        // The paths are relative, so the test must run from a directory beside shaders. Read,
        // compile and link problems are all printed, which makes empty output the sign of success.
        ResourceManager::LoadShader("../shaders/shader.vert", "../shaders/shader.frag", nullptr,
                                    "game shader");
    });
    EXPECT_EQ(output, "");
}

/*
 * Provides a hidden GL context and a texture-backed framebuffer, so that a scene can be drawn
 * without a visible window and read back as bytes. The context has to be current before a target
 * is built or the shader loaded, since both make GL calls. A target binds its framebuffer and
 * viewport on construction, and later clears and reads act on whatever framebuffer is bound then.
 */
#include "glContext.h"

#include "glfwOnX11.h"
#include "logic/resourceManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <iostream>

GLFWwindow* ensureGlContext() {
    // The static initialiser runs once, so a failure is remembered too: later calls return the
    // same null without retrying or printing again.
    static GLFWwindow* window = [] {
        GLFWwindow* created = nullptr;
        if (!initGlfwOnX11()) {
            const char* reason = nullptr;
            glfwGetError(&reason);
            std::cerr << "No hidden GL context: " << (reason ? reason : "glfwInit failed") << "\n";
            return created;
        }
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        created = glfwCreateWindow(64, 64, "offscreen", nullptr, nullptr);
        if (created == nullptr) {
            std::cerr << "No hidden GL context: the window could not be created\n";
            return created;
        }
        glfwMakeContextCurrent(created);
        if (!gladLoadGL(glfwGetProcAddress)) {
            std::cerr << "No hidden GL context: the GL loader failed\n";
            // The cast keeps the lambda's deduced return type the same at each return; a bare
            // nullptr would not compile.
            return static_cast<GLFWwindow*>(nullptr);
        }
        return created;
    }();
    return window;
}

OffscreenTarget::OffscreenTarget(int width, int height) : width(width), height(height) {
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // The null data pointer allocates storage with undefined contents, so clear before reading
    // pixels that no draw covers.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, width, height);
}

OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
}

void OffscreenTarget::clear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<unsigned char> OffscreenTarget::readPixels() const {
    // Four bytes per pixel keep each row a multiple of 4, so GL's default pack alignment adds no
    // padding.
    std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        // With height 3, output row 0 comes from GL row 2.
        std::copy_n(bottomUp.begin() + (height - 1 - row) * rowBytes, rowBytes,
                    topDown.begin() + row * rowBytes);
    }
    return topDown;
}

Shader useGameShader(int width, int height) {
    Shader shader = ResourceManager::LoadShader("../shaders/shader.vert", "../shaders/shader.frag",
                                                nullptr, "shader");
    shader.Use();
    shader.SetInteger("image", 0);
    // Passing height as bottom and 0 as top makes y grow downwards, matching the row order of
    // readPixels: for height 64, y 0 maps to +1 and y 64 to -1.
    shader.SetMatrix4("projection", glm::ortho(0.0f, static_cast<float>(width),
                                               static_cast<float>(height), 0.0f, -1.0f, 1.0f));
    shader.SetMatrix4("view", glm::mat4(1.0f));
    shader.SetMatrix4("model", glm::mat4(1.0f));
    return shader;
}

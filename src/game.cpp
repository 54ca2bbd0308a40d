#include "game.h"

#include "logic/resourceManager.h"
#include "logic/spriteRenderer.h"

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdlib>
#include <iostream>

namespace {
constexpr int glMajorVersion = 3;
constexpr int glMinorVersion = 3;

// Nothing can run without a window or GL, so these end the program with one line that says why.
[[noreturn]] void failStartUp(const char* what) {
    const char* reason = nullptr;
    glfwGetError(&reason);
    std::cout << what;
    if (reason != nullptr) {
        std::cout << ": " << reason;
    }
    std::cout << std::endl;
    glfwTerminate();
    std::exit(EXIT_FAILURE);
}
} // namespace

float cappedFrameTime(float oldTime, float newTime) {
    float deltaTime = newTime - oldTime;
    return deltaTime > maxFrameTime ? maxFrameTime : deltaTime;
}

Game::Game(unsigned int SCR_WIDTH, unsigned int SCR_HEIGHT, const char* name)
    : renderer(nullptr), player(nullptr), world(nullptr), enemy(nullptr), background(nullptr),
      window(nullptr), scrWidth(static_cast<float>(SCR_WIDTH)),
      scrHeight(static_cast<float>(SCR_HEIGHT)) {
    if (!glfwInit()) {
        failStartUp("Failed to initialize GLFW");
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, glMajorVersion);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, glMinorVersion);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);

    window = glfwCreateWindow(static_cast<int>(scrWidth), static_cast<int>(scrHeight), name,
                              glfwGetPrimaryMonitor(), nullptr);
    if (window == nullptr) {
        failStartUp("Failed to create the GLFW window");
    }
    glfwMakeContextCurrent(window);
    glfwSetFramebufferSizeCallback(window, framebuffer_size_callback);

    if (!gladLoadGL(glfwGetProcAddress)) {
        std::cout << "Failed to initialize GLAD" << std::endl;
        glfwTerminate();
        std::exit(EXIT_FAILURE);
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init();
}

Game::~Game() {}

GLFWwindow* Game::getWindow() {
    return window;
}

void framebuffer_size_callback(GLFWwindow* /*window*/, int width, int height) {
    // Only the viewport follows; the projection keeps the requested size, so the scene stretches.
    glViewport(0, 0, width, height);
}

void Game::init() {
    Shader shader = ResourceManager::LoadShader("../shaders/shader.vert", "../shaders/shader.frag",
                                                nullptr, "shader");
    glm::mat4 projection = glm::ortho(0.0f, scrWidth, scrHeight, 0.0f, -1.0f, 1.0f);
    GLuint program = ResourceManager::GetShader("shader").Use().ID;
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    renderer = new SpriteRenderer(shader);
}

void Game::handleEvents(float /*dt*/) {
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, true);
    }
}

void Game::render(float /*dt*/) {}

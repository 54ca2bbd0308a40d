/*
 * Opens a full-screen window with a GL context and runs the game's frame steps in it. The
 * constructor brings up GLFW, the window, the GL loader and ImGui, each needing the one before.
 * init must follow, as it compiles the shader and creates the scene objects that load textures
 * into that context. After that, handleEvents moves the actors, render draws the scene around the
 * player, and renderImgui shows a panel whose sliders write straight into the player. shutDown
 * takes the libraries down and frees the Game.
 */
#include "game.h"

#include "background.h"
#include "camera.h"
#include "enemy.h"
#include "glfwOnX11.h"
#include "logic/resourceManager.h"
#include "logic/spriteRenderer.h"
#include "player.h"
#include "sceneStart.h"
#include "simulation.h"
#include "world.h"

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

// Like the shader paths in init, this is resolved against the working directory, not the program's
// own location.
const char* const terrainFile = "../terrainFile/terrain.txt";

// Reads a state, not an event: the result stays true on every call while the key is down.
// glfwGetKey returns just GLFW_PRESS or GLFW_RELEASE, so key repeat needs no case here.
bool held(GLFWwindow* window, int key) {
    return glfwGetKey(window, key) == GLFW_PRESS;
}

// Nothing can run without a window or GL, so these end the program with one line that says why.
[[noreturn]] void failStartUp(const char* what) {
    const char* reason = nullptr;
    glfwGetError(&reason);
    std::cout << what;
    // GLFW owns this text and keeps it until the next error or glfwTerminate, so it is printed
    // before terminating. With no error recorded the pointer is null and the line ends after the
    // caller's words.
    if (reason != nullptr) {
        std::cout << ": " << reason;
    }
    std::cout << std::endl;
    glfwTerminate();
    std::exit(EXIT_FAILURE);
}
} // namespace

Controls readControls(GLFWwindow* window) {
    Controls keys;
    keys.quit = held(window, GLFW_KEY_ESCAPE);
    keys.right = held(window, GLFW_KEY_D);
    keys.left = held(window, GLFW_KEY_A);
    keys.up = held(window, GLFW_KEY_W);
    keys.down = held(window, GLFW_KEY_S);
    keys.run = held(window, GLFW_KEY_LEFT_SHIFT);
    keys.jump = held(window, GLFW_KEY_SPACE);
    return keys;
}

// The ImGui backends go before the context they are attached to, and the GL backend needs the
// window's context still alive. The Game is deleted last because its window pointer is read here.
void shutDown(Game* game) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(game->getWindow());
    glfwTerminate();
    delete game;
}

// A frame longer than maxFrameTime counts as exactly that long, so after a stall the game falls
// behind real time instead of moving everything by one huge step. Shorter frames pass unchanged.
float cappedFrameTime(float oldTime, float newTime) {
    float deltaTime = newTime - oldTime;
    return deltaTime > maxFrameTime ? maxFrameTime : deltaTime;
}

Game::Game(unsigned int SCR_WIDTH, unsigned int SCR_HEIGHT, const char* name)
    : renderer(nullptr), player(nullptr), world(nullptr), enemy(nullptr), background(nullptr),
      window(nullptr), scrWidth(static_cast<float>(SCR_WIDTH)),
      scrHeight(static_cast<float>(SCR_HEIGHT)) {
    if (!initGlfwOnX11()) {
        failStartUp("Failed to initialize GLFW");
    }
    // Hints affect windows created later, so they come before glfwCreateWindow. If the driver
    // cannot give a 3.3 core context, that call returns null.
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

    // The loader looks up function addresses for the current context, so glfwMakeContextCurrent
    // has to come first. GL calls made before this would go through null pointers.
    if (!gladLoadGL(glfwGetProcAddress)) {
        std::cout << "Failed to initialize GLAD" << std::endl;
        glfwTerminate();
        std::exit(EXIT_FAILURE);
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    // With true, ImGui installs its own GLFW input callbacks and chains to those already set. An
    // input callback set later would replace ImGui's and cut the panel off from that input.
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init();
}

Game::~Game() {}

GLFWwindow* Game::getWindow() {
    return window;
}

// GLFW passes the size in pixels, as glViewport expects; on scaled displays it can differ from the
// window size.
void framebuffer_size_callback(GLFWwindow* /*window*/, int width, int height) {
    // Only the viewport follows; the projection keeps the requested size, so the scene stretches.
    glViewport(0, 0, width, height);
}

void Game::init() {
    Shader shader = ResourceManager::LoadShader("../shaders/shader.vert", "../shaders/shader.frag",
                                                nullptr, "shader");
    // Top is 0 and bottom is scrHeight, so y grows downwards and one unit is one pixel of the
    // requested size. At 800 x 600 the point (800, 600) lands on clip position (1, -1), the bottom
    // right corner.
    glm::mat4 projection = glm::ortho(0.0f, scrWidth, scrHeight, 0.0f, -1.0f, 1.0f);
    // glUniform calls write to the program in use, so Use comes before them. Sampler value 0 means
    // texture unit 0, the unit createQuadBuffers makes active.
    GLuint program = ResourceManager::GetShader("shader").Use().ID;
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));

    renderer = new SpriteRenderer(shader);
    player = new Player(SceneStart::playerStart, SceneStart::playerSize);
    enemy = new Enemy(SceneStart::enemyStart, SceneStart::enemySize);
    world = new World(terrainFile, SceneStart::blockSize);
    background = new Background();
}

void Game::handleEvents(float dt) {
    Controls keys = readControls(window);
    if (keys.quit) {
        // This just sets a flag; the rest of the step still runs for this frame.
        glfwSetWindowShouldClose(window, true);
    }
    applyControls(keys, *player, *enemy, dt);
    advanceActors(player, enemy, *world, dt);
}

void Game::render(float dt) {
    // "view" goes to the current program, which is always the one game shader.
    const GLint viewLocation =
        glGetUniformLocation(ResourceManager::GetShader("shader").ID, "view");
    const glm::vec2 offset = cameraOffset(player->Position, player->Size, scrWidth, scrHeight);

    // The background gets its own view built from the same offset. The main view has to be set
    // after it is drawn, or the background would move with the terrain.
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(parallaxView(offset)));
    background->drawBackground(*renderer, dt);

    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(mainView(offset)));
    // Drawing the player leaves its position and size in "model", which is why the matrix is reset
    // before the terrain.
    player->drawPlayer(*renderer);
    // Terrain quads are already in world coordinates.
    ResourceManager::GetShader("shader").SetMatrix4("model", glm::mat4(1.0f));
    world->drawWorld(*renderer);
}

void Game::renderImgui() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    ImGui::Begin("pemmelgrove");
    ImGui::Text("Very nice game info window hmhmhmh tetyeysyessss");
    ImGui::SliderFloat("Height", &player->Position.y, 0.0f, 4000.0f, "%.3f");
    // Same visible label as the one above, but its own identity, so the two don't fight.
    ImGui::SliderFloat("Height##positionX", &player->Position.x, 0.0f, 4000.0f, "%.3f");
    ImGui::SliderFloat("MaxGrav", &player->maxGravity, 0.0f, 4000.0f, "%.3f");
    ImGui::SliderFloat("Grav", &player->gravity, 0.0f, 2000.0f, "%.3f");
    // Negative is up, so the range runs backwards: dragging right makes the jump stronger.
    ImGui::SliderFloat("Leg boi", &player->jumpStrength, 0.0f, -3000.0f, "%.3f");
    ImGui::SliderFloat("maxWalki", &player->maxWalkingSpeed, 0.0f, 10000.0f, "%.3f");
    ImGui::SliderFloat("maxriunnkmmm", &player->maxRunningSpeed, 0.0f, 10000.0f, "%.3f");
    ImGui::SliderFloat("walkaccilatraion oui", &player->hAcceleration, 0.0f, 10000.0f, "%.3f");
    ImGui::SliderFloat("walkdeaccilatraion oui", &player->hDeacceleration, 0.0f, 5000.0f, "%.3f");
    const float framerate = ImGui::GetIO().Framerate;
    // ImGui averages the frame rate over recent frames; 50 FPS shows as 20.000 ms.
    ImGui::Text("Application average %.3f ms/frame (%.1f FPS)", 1000.0f / framerate, framerate);
    ImGui::End();

    // Render closes the ImGui frame and builds the draw lists, so GetDrawData is valid from here
    // until the next NewFrame.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

/*
 * Opens the window through one Game object, then handles events, clears, renders and swaps buffers
 * each frame until the window is asked to close.
 */
#include "game.h"
#include "sceneStart.h"

#include <glad/gl.h>

Game* game = nullptr;

namespace {
constexpr unsigned int screenWidth = 1920;
constexpr unsigned int screenHeight = 1080;
const char* const windowTitle = "Game";
} // namespace

int main() {
    game = new Game(screenWidth, screenHeight, windowTitle);
    game->init();

    float oldTime = 0.0f;
    while (!glfwWindowShouldClose(game->getWindow())) {
        float newTime = static_cast<float>(glfwGetTime());
        float deltaTime = cappedFrameTime(oldTime, newTime);
        oldTime = newTime;

        game->handleEvents(deltaTime);

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(SceneStart::skyColour.r, SceneStart::skyColour.g, SceneStart::skyColour.b,
                     1.0f);
        // glClearColor only sets the colour for later clears, so this second clear is what paints
        // the sky; depth was already cleared above.
        glClear(GL_COLOR_BUFFER_BIT);
        game->render(deltaTime);

        glfwSwapBuffers(game->getWindow());
        glfwPollEvents();
    }

    shutDown(game);
    return 0;
}

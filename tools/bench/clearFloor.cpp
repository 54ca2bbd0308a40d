// The floor under the game's frame rate: the game's own window (full screen, 1920 x 1080, GL 3.3
// core, on the primary monitor) and frame loop, drawing nothing but its two clears. What a frame
// of the game costs beyond this is the cost of its scene. Escape ends it, as it ends the game.
#include "glfwOnX11.h"
#include "sceneStart.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
} // namespace

int main() {
    if (!initGlfwOnX11()) {
        std::puts("clear_floor: GLFW could not start");
        return EXIT_FAILURE;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window =
        glfwCreateWindow(screenWidth, screenHeight, "Floor", glfwGetPrimaryMonitor(), nullptr);
    if (window == nullptr) {
        std::puts("clear_floor: the window could not be created");
        glfwTerminate();
        return EXIT_FAILURE;
    }
    glfwMakeContextCurrent(window);
    if (!gladLoadGL(glfwGetProcAddress)) {
        std::puts("clear_floor: the GL loader failed");
        glfwTerminate();
        return EXIT_FAILURE;
    }

    while (!glfwWindowShouldClose(window)) {
        if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) {
            glfwSetWindowShouldClose(window, true);
        }
        // The same clears as the game's frame, in the same order.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(SceneStart::skyColour.r, SceneStart::skyColour.g, SceneStart::skyColour.b,
                     1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return EXIT_SUCCESS;
}

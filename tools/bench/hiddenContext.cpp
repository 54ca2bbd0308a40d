/*
 * Brings up GLFW, an invisible window and the GL function pointers in that order, each step
 * relying on the one before.
 */
#include "hiddenContext.h"

#include <iostream>

namespace {
GLFWwindow* makeHiddenContext() {
    if (!glfwInit()) {
        const char* reason = nullptr;
        glfwGetError(&reason);
        std::cerr << "No GL context: " << (reason != nullptr ? reason : "glfwInit failed") << "\n";
        return nullptr;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "benchmarks", nullptr, nullptr);
    if (window == nullptr) {
        std::cerr << "No GL context: the window could not be created\n";
        return nullptr;
    }
    // glfwGetProcAddress looks functions up in the current context, so this must come before
    // gladLoadGL.
    glfwMakeContextCurrent(window);
    if (!gladLoadGL(glfwGetProcAddress)) {
        std::cerr << "No GL context: the GL loader failed\n";
        return nullptr;
    }
    return window;
}
} // namespace

GLFWwindow* hiddenGlContext() {
    // Initialised once, so a null from a failed first call is kept too: later calls neither retry
    // nor print again.
    static GLFWwindow* window = makeHiddenContext();
    return window;
}

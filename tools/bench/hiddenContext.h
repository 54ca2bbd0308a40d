#pragma once

#include <glad/gl.h>

#include <GLFW/glfw3.h>

// A hidden window with a current GL 3.3 core context, made on first use and kept for the
// process. Null, after saying why on standard error, when there is no display.
GLFWwindow* hiddenGlContext();

#pragma once
// GLFW started on X11, the window system the game and its tools are made for.
#include <GLFW/glfw3.h>

// GLFW 3.4 can choose its window system and tries Wayland first: on a Wayland desktop the window
// would be a Wayland client, and wherever no Wayland session is (a root shell, su, CI) libwayland
// prints a line of its own on standard error. Asked for X11, GLFW opens the X11 window, and without
// an X display its own error is the only word of it. GLFW 3.3 has no such hint: it knows X11 alone.
inline bool initGlfwOnX11() {
#ifdef GLFW_PLATFORM
    glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
#endif
    return glfwInit() == GLFW_TRUE;
}

#pragma once

#include "logic/shader.h"

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <vector>

// A hidden window whose GL 3.3 core context is current on the calling thread, made once per
// process. Returns null (after printing why) when there is no display to make it on.
GLFWwindow* ensureGlContext();

// An off-screen RGBA target the size of a tiny scene, bound for drawing while it lives.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void clear(float r, float g, float b);
    // RGBA bytes, row 0 at the top of the picture (the GL read-back is flipped here).
    std::vector<unsigned char> readPixels() const;

    int width;
    int height;

private:
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

// The game's own shader program, registered as "shader" as the game does, made current with
// texture unit 0, identity view and model, and a projection that maps world pixels one to one
// onto a target of this size.
Shader useGameShader(int width, int height);

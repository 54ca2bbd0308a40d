#pragma once

#include <GLFW/glfw3.h>

class SpriteRenderer;
class Player;
class World;
class Enemy;
class Background;
struct Controls;
class Game;

// Frames longer than this are simulated as this long, so a stall slows the game instead of
// letting the player jump through terrain.
constexpr float maxFrameTime = 0.1f; // s

float cappedFrameTime(float oldTime, float newTime);

// The keys of the game as GLFW last polled them for this window.
Controls readControls(GLFWwindow* window);

// The end of a run: the UI library's back ends and context, then the window, then GLFW, and last
// the game's own storage (the scene behind its pointers lives until the process ends).
void shutDown(Game* game);

// The one game: the window with its GL context, and the scene built by init(). Owns the
// objects behind its pointers, which live until the process ends.
class Game {
public:
    Game(unsigned int SCR_WIDTH, unsigned int SCR_HEIGHT, const char* name);
    ~Game();

    GLFWwindow* getWindow();
    // Read-only, for tools that watch the game (the tuning window writes through its own fields).
    const Player* getPlayer() const { return player; }

    void init();
    void handleEvents(float dt);
    void render(float dt);
    void renderImgui();

private:
    SpriteRenderer* renderer;
    Player* player;
    World* world;
    Enemy* enemy;
    Background* background;
    GLFWwindow* window;
    float scrWidth;
    float scrHeight;
};

void framebuffer_size_callback(GLFWwindow* window, int width, int height);

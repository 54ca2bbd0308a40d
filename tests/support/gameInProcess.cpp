#include "support/gameInProcess.h"

#include "game.h"

#include "stdoutCapture.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

GameInProcess::GameInProcess(bool withScene) {
    captureStdout([&] {
        game = new Game(1920, 1080, "Game");
        if (withScene) {
            game->init();
        }
    });
}

GameInProcess::~GameInProcess() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(game->getWindow());
    glfwTerminate();
    delete game;
}

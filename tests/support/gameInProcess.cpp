/*
 * Builds the game, with its scene on request, under a stdout capture and ends it through shutDown.
 */
#include "support/gameInProcess.h"

#include "game.h"

#include "stdoutCapture.h"

GameInProcess::GameInProcess(bool withScene) {
    captureStdout([&] {
        game = new Game(1920, 1080, "Game");
        if (withScene) {
            game->init();
        }
    });
}

GameInProcess::~GameInProcess() {
    shutDown(game);
}

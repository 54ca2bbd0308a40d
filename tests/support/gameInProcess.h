#pragma once

class Game;

// The game's own Game, made in the test's process on the virtual display with what it prints kept
// off the test's output, and torn down as the game's entry point tears it down when it goes.
class GameInProcess {
public:
    // withScene also builds the scene, as the entry point does before the first frame.
    explicit GameInProcess(bool withScene);
    ~GameInProcess();
    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    Game* get() const { return game; }

private:
    Game* game = nullptr;
};

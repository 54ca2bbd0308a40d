#pragma once

#include <sys/types.h>

#include <string>

// The real game binary (or a program that starts it, such as the installed launcher), started
// with no arguments as a child process in a given working directory with its standard output
// and error captured, and killed if a test leaves it running.
class GameProcess {
public:
    // withDisplay false starts it with no DISPLAY at all.
    explicit GameProcess(const std::string& workingDirectory, bool withDisplay = true,
                         const std::string& program = GAME_PATH);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool running();
    // Stops the game where it is, as a stalled machine or a debugger would, and returns once it
    // has stopped; resume() lets it go on.
    bool stop();
    void resume();
    // True when the game ended by itself within the time; exitStatus() then holds its status.
    bool waitForExit(double timeoutSeconds);
    int exitStatus() const { return status; }
    std::string output() const;
    std::string errors() const;

private:
    pid_t pid = -1;
    int status = -1;
    std::string outputPath;
    std::string errorPath;
};

// The build's bin/ directory, where the game runs with its staged files around it.
std::string gameBinDirectory();

// The one line each cloud prints at start-up, "secondTileX: " and its width in tiles.
bool isCloudLine(const std::string& line);

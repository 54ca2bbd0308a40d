/*
 * Starts a program as a forked child with its output sent to two temporary files, and follows it
 * through waitpid. The status stays -1 until running() finds that the child has ended, reaps it
 * and records how; waitForExit() and the destructor both rely on that call. Output and errors are
 * read back from the files, so they can be looked at while the child still runs.
 */
#include "support/gameProcess.h"

#include "support/waitFor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// mkstemp makes the file and writes its real name over the X's. The file must exist from here on,
// because the child opens it without O_CREAT.
std::string makeTempPath(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd >= 0) {
        close(fd);
    }
    return pattern;
}
} // namespace

std::string gameBinDirectory() {
    return std::string(BUILD_DIR) + "/bin";
}

GameProcess::GameProcess(const std::string& workingDirectory, bool withDisplay,
                         const std::string& program)
    : outputPath(makeTempPath("game-stdout")), errorPath(makeTempPath("game-stderr")) {
    pid = fork();
    if (pid == 0) {
        int out = open(outputPath.c_str(), O_WRONLY | O_TRUNC);
        int err = open(errorPath.c_str(), O_WRONLY | O_TRUNC);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (!withDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        if (chdir(workingDirectory.c_str()) != 0) {
            // _exit leaves the forked copy of the test process without running its exit handlers
            // or flushing its buffers.
            _exit(127);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    // running() reaps a child that has already ended, so the signal goes only to one not yet
    // reaped. SIGKILL also ends a child that stop() left stopped.
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    unlink(outputPath.c_str());
    unlink(errorPath.c_str());
}

bool GameProcess::running() {
    if (pid <= 0 || status != -1) {
        return false;
    }
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) == pid) {
        // A death by signal is recorded the way a shell reports it: SIGKILL, signal 9, gives 137.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

bool GameProcess::stop() {
    if (!running() || kill(pid, SIGSTOP) != 0) {
        return false;
    }
    int raw = 0;
    // WUNTRACED makes waitpid return for a stopped child too, not only for one that ended.
    return waitpid(pid, &raw, WUNTRACED) == pid && WIFSTOPPED(raw);
}

void GameProcess::resume() {
    if (pid > 0) {
        kill(pid, SIGCONT);
    }
}

bool GameProcess::waitForExit(double timeoutSeconds) {
    // Each look through running() may reap the child and set status. After a failed fork running()
    // is false at once, and the check on status keeps that from counting as an exit.
    return waitFor("the game to end", timeoutSeconds, [this] { return !running(); }) &&
           status != -1;
}

std::string GameProcess::output() const {
    return readFile(outputPath);
}

std::string GameProcess::errors() const {
    return readFile(errorPath);
}

bool isCloudLine(const std::string& line) {
    const std::string prefix = "secondTileX: ";
    // At least one digit must follow the prefix and nothing else may: "secondTileX: 42" passes,
    // "secondTileX: " and "secondTileX: -4" do not.
    return line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
           line.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

/*
 * Lets a command outlive its caller. runApart checks the log path and forks: the caller's side
 * returns at once, while the new process drops inherited descriptors, starts its own session and
 * goes on in runAndLog. That forks again for the command, gathers its output through a pipe and
 * replaces the log's first note with the output and the ending.
 */
#include "session/apartRun.h"

#include "session/toolFile.h"
#include "toolStatus.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the output; an error other than an interruption also ends it, keeping
        // what was read so far.
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

std::string howItEnded(int status) {
    if (WIFEXITED(status)) {
        return "(ended with status " + std::to_string(WEXITSTATUS(status)) + ")\n";
    }
    return "(ended by signal " + std::to_string(WTERMSIG(status)) + ")\n";
}

[[noreturn]] void runAndLog(const std::string& logPath, const std::vector<std::string>& command) {
    writeToolFile(logPath, "Still running: " + command.front() + "\n");
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::_exit(ToolStatus::unusable);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
        becomeCommand(command);
    }
    ::close(output[1]);
    // The read ends only when no process holds the pipe's write end, hence the close just before
    // it. A background process that keeps the command's output open delays the final log too.
    const std::string said = readAll(output[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    writeToolFile(logPath, said + howItEnded(status));
    ::_exit(ToolStatus::fine);
}
} // namespace

void becomeCommand(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // execvp needs the closing null; the other pointers borrow from command's strings, which stay
    // alive until the exec.
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

int runApart(const std::string& logPath, const std::vector<std::string>& command) {
    const std::string why = whyNotToolFile(logPath);
    if (!why.empty()) {
        return unusableBecause(why);
    }
    const pid_t apart = ::fork();
    if (apart < 0) {
        return unusableBecause("cannot start " + command.front() + " apart");
    }
    if (apart == 0) {
        ::close_range(3, ~0u, 0);
        // Opened after the sweep of descriptors, which would have closed it.
        const int nothing = ::open("/dev/null", O_RDWR);
        if (::setsid() < 0 || nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
            ::dup2(nothing, STDOUT_FILENO) < 0 || ::dup2(nothing, STDERR_FILENO) < 0) {
            ::_exit(ToolStatus::unusable);
        }
        runAndLog(logPath, command);
    }
    return ToolStatus::fine;
}

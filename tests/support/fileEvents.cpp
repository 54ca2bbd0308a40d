/*
 * Waits on the kernel for a file's contents or a process's end, and looks processes up in /proc.
 * Both waits sleep in poll, with the timeout worked out from a steady-clock deadline. The two
 * searches share one walk over /proc and differ only in the test they hand it. A process's state
 * and its session are both read from the same stat line.
 */
#include "support/fileEvents.h"

#include "support/testFiles.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as a wait without end.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Watches the file's folder, or, until it is made, the nearest folder above it that is there.
void watchFolderOf(int events, const std::filesystem::path& path) {
    constexpr uint32_t changes = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY;
    // For /a/b/c.txt with /a/b missing, the watch on /a/b fails and the one on /a is taken;
    // IN_CREATE then reports b being made, and the next call watches /a/b itself. The root is its
    // own parent, which ends the climb there.
    for (std::filesystem::path folder = path.parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (::inotify_add_watch(events, folder.c_str(), changes) >= 0 ||
            folder == folder.parent_path()) {
            return;
        }
    }
}

// Fields of /proc/PID/stat after the command's name, from field 3 on.
std::string statFields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name stands in parentheses and may itself hold spaces or a ')', so only the last ')'
    // surely ends it. "12 (a) b) S 1" gives "S 1".
    const size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos ? std::string() : stat.substr(nameEnd + 2);
}
} // namespace

bool waitForContents(const std::filesystem::path& path,
                     const std::function<bool(const std::string&)>& holds, double timeoutSeconds) {
    const int events = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (events < 0) {
        return false;
    }
    const Clock::time_point deadline = deadlineAfter(timeoutSeconds);
    bool held = false;
    for (;;) {
        // Watched before each look, so that no change between the look and the wait is missed.
        watchFolderOf(events, path);
        held = holds(contentsOf(path));
        // The deadline is tested after the look, so a timeout of 0 still gets one look, and a
        // change during the last wait is still seen.
        if (held || millisecondsLeft(deadline) == 0) {
            break;
        }
        pollfd watch{events, POLLIN, 0};
        if (::poll(&watch, 1, millisecondsLeft(deadline)) > 0) {
            // Events left in the queue would make the next poll return at once. Their content does
            // not matter, as the file is read afresh; IN_NONBLOCK lets the read loop end once the
            // queue is empty.
            char drained[4096];
            while (::read(events, drained, sizeof drained) > 0) {
            }
        }
    }
    ::close(events);
    return held;
}

bool waitForProcessEnd(pid_t pid, double timeoutSeconds) {
    // A pidfd turns readable when its process ends, and unlike waitpid it also works for processes
    // that are not children of this one.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        return true;
    }
    pollfd watch{pidfd, POLLIN, 0};
    const bool ended = ::poll(&watch, 1, millisecondsLeft(deadlineAfter(timeoutSeconds))) > 0;
    ::close(pidfd);
    return ended;
}

bool processRuns(pid_t pid) {
    const std::string fields = statFields(pid);
    // The first field is the state letter: Z is a zombie, X a dead process. The fields are empty
    // when the stat file could not be read.
    return !fields.empty() && fields[0] != 'Z' && fields[0] != 'X';
}

namespace {
std::vector<pid_t> processesWhere(const std::function<bool(const fs::path&)>& holds) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos && holds(entry.path())) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}
} // namespace

std::vector<pid_t> processesIn(const fs::path& folder) {
    return processesWhere([&](const fs::path& process) {
        // With an error code, a process that ends during the walk, or whose link may not be read,
        // gives an empty path instead of an exception. The link holds an absolute path, so folder
        // must be one too.
        std::error_code gone;
        return fs::read_symlink(process / "cwd", gone) == folder;
    });
}

std::vector<pid_t> processesRunning(const std::function<bool(const std::string&)>& matches) {
    return processesWhere([&](const fs::path& process) {
        std::string words = contentsOf(process / "cmdline");
        // Each argument in cmdline normally ends with a NUL, so the words "a" and "b" reach
        // matches as "a b " with a space at the end.
        std::replace(words.begin(), words.end(), '\0', ' ');
        return matches(words);
    });
}

pid_t sessionOf(pid_t pid) {
    std::istringstream fields(statFields(pid));
    std::string state, parent, group;
    pid_t session = -1;
    fields >> state >> parent >> group >> session;
    return fields ? session : -1;
}

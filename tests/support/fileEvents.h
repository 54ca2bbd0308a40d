#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Waits, on the kernel's events rather than on the clock, for a file to hold what a test waits
// for: inotify on its folder wakes the wait each time an entry there is written, made or renamed
// into place. At most timeoutSeconds; true when holds(contents) became true.
bool waitForContents(const std::filesystem::path& path,
                     const std::function<bool(const std::string&)>& holds, double timeoutSeconds);

// Waits for the process to end, on its pidfd: true when it has ended (or was never there).
bool waitForProcessEnd(pid_t pid, double timeoutSeconds);

// Whether a process of that id runs (a zombie does not).
bool processRuns(pid_t pid);

// The session a process is in, field 6 of /proc/PID/stat, or -1.
pid_t sessionOf(pid_t pid);

// The processes now running whose working folder is the given one: a game started in a scratch
// tree runs in its bin/.
std::vector<pid_t> processesIn(const std::filesystem::path& folder);

// The processes now running whose command line, its words joined by spaces, matches.
std::vector<pid_t> processesRunning(const std::function<bool(const std::string&)>& matches);

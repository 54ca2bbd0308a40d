#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// A running process as the kernel knows it: a process id alone is reused once its process has
// ended, so a process the tool started is known by its id, the time it started (clock ticks
// since boot, field 22 of /proc/PID/stat) and its executable, all three.
struct ProcessIdentity {
    pid_t pid = 0;
    unsigned long long startTime = 0;
    std::string executable; // the resolved path /proc/PID/exe names

    bool operator==(const ProcessIdentity& other) const;
};

// The process of that id as it runs now, or nothing when there is none, or it is a zombie, or
// the kernel will not say.
std::optional<ProcessIdentity> identityOf(pid_t pid);

// Whether the process recorded still runs: the same id, start and executable.
bool stillRuns(const ProcessIdentity& recorded);

// The one-line record a lock keeps, "PID START EXECUTABLE", and back. A record of any other form
// (junk, cut short, a path with a line break) names no process.
std::string recordOf(const ProcessIdentity& process);
std::optional<ProcessIdentity> identityInRecord(const std::string& record);

// Ends the recorded process only when it provably is that process, and waits for it to go,
// at most limitMs: true when it is gone (or was never running), false when it would not end.
// The check and the signal go through a pidfd, so a process that took the id in between is
// never signalled.
bool endProcess(const ProcessIdentity& recorded, int limitMs);

// Waits for the process of a pidfd to end, at most limitMs: true when it has.
bool waitForEnd(int pidfd, int limitMs);

// A pidfd for the process, or -1.
int pidfdOf(pid_t pid);

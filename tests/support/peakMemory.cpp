/*
 * Runs a piece of work in a forked child and takes its peak memory and CPU time from the usage
 * record wait4 fills in when it reaps that child.
 */
#include "support/peakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<long> peakKibibytesOf(const std::function<void()>& work) {
    const std::optional<ChildCost> cost = costOf(work);
    return cost ? std::optional<long>(cost->peakKibibytes) : std::nullopt;
}

std::optional<ChildCost> costOf(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        // The work runs on the child's copy of memory, so results it stores in variables do not
        // reach the caller.
        work();
        // Past the work, the child's only task is to be measured: no test framework teardown.
        _exit(0);
    }
    int status = 0;
    rusage used{};
    if (wait4(child, &status, 0, &used) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    // Linux gives ru_maxrss in KiB, so it needs no conversion.
    return ChildCost{used.ru_maxrss, seconds(used.ru_utime) + seconds(used.ru_stime)};
}

#pragma once

#include <functional>
#include <optional>

// The most memory a piece of work held at once, in KiB of resident set: it runs in a forked child
// of its own, whose count starts from what the test process held (a few MB). None when the child
// could not be made, or did not end by itself with status 0.
std::optional<long> peakKibibytesOf(const std::function<void()>& work);

// The same child's peak and the CPU time it took, user and system together: a bound the tool
// states as a resource, never the time on the clock.
struct ChildCost {
    long peakKibibytes;
    double cpuSeconds;
};
std::optional<ChildCost> costOf(const std::function<void()>& work);

// Whether a peak says what the work itself holds: the sanitiser's shadow memory and its
// quarantine of freed blocks would be counted too.
#ifdef __SANITIZE_ADDRESS__
constexpr bool peakMemoryIsTheWorks = false;
#else
constexpr bool peakMemoryIsTheWorks = true;
#endif

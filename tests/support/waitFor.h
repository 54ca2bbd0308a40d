#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// How long a test waits for an event (a process, a file, a window, a picture on the screen)
// before it gives up. Each is generous for a sanitised build drawing with software GL on two
// cores that other work keeps busy: a wait ends as soon as its event comes, so only a failing
// test ever spends the whole limit.
namespace WaitLimit {
constexpr double command = 120.0; // s: a command or a game to do its part and end
constexpr double window = 180.0;  // s: the game's window, and its scene drawn and held still
constexpr double input = 60.0;    // s: keys or the pointer to show their effect
} // namespace WaitLimit

// Asks ready() again and again, at first often and then a few times a second, until it holds or
// limitSeconds have passed. Stops at once when hopeless() says the event can no longer come (the
// process that was to make it has ended). On failure it says what it waited for and for how long.
::testing::AssertionResult waitFor(const std::string& what, double limitSeconds,
                                   const std::function<bool()>& ready,
                                   const std::function<bool()>& hopeless = {});

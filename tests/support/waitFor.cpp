#include "support/waitFor.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// The first looks come soon, for the events that are quick; later ones are spaced out so that a
// costly look (a screenshot) leaves the machine to the process being waited for.
constexpr auto firstPause = std::chrono::milliseconds(5);
constexpr auto longestPause = std::chrono::milliseconds(200);
} // namespace

::testing::AssertionResult waitFor(const std::string& what, double limitSeconds,
                                   const std::function<bool()>& ready,
                                   const std::function<bool()>& hopeless) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(limitSeconds));
    auto pause = std::chrono::duration_cast<Clock::duration>(firstPause);
    for (;;) {
        if (ready()) {
            return ::testing::AssertionSuccess();
        }
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        if (hopeless && hopeless()) {
            // Looked at once more: the event may have come just before its maker ended.
            if (ready()) {
                return ::testing::AssertionSuccess();
            }
            return ::testing::AssertionFailure() << "gave up waiting for " << what << " after "
                                                 << waited << " s: what was to make it has ended";
        }
        if (Clock::now() >= deadline) {
            return ::testing::AssertionFailure()
                   << "gave up waiting for " << what << " after " << waited << " s, the limit";
        }
        std::this_thread::sleep_for(std::min(pause, deadline - Clock::now()));
        pause = std::min<Clock::duration>(pause * 2, longestPause);
    }
}

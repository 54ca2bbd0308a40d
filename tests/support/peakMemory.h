#pragma once

#include <functional>
#include <optional>

// The most memory a piece of work held at once, in KiB of resident set: it runs in a child
// process of its own, so nothing the test process already holds counts. None when the child
// could not be made or did not end by itself.
std::optional<long> peakKibibytesOf(const std::function<void()>& work);

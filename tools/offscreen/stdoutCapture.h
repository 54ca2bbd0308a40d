#pragma once

#include <functional>
#include <iostream>
#include <sstream>
#include <string>

// Runs body with standard output redirected and returns what it printed.
inline std::string captureStdout(const std::function<void()>& body) {
    std::stringstream captured;
    std::streambuf* original = std::cout.rdbuf(captured.rdbuf());
    body();
    std::cout.rdbuf(original);
    return captured.str();
}

#pragma once

#include <functional>
#include <iostream>
#include <sstream>
#include <string>

// Keeps what the game's classes print on standard output while it lives, and gives standard
// output back when it goes, however the scope is left: a throw in the middle must not leave the
// rest of the program writing into a buffer that is gone.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string text() const { return captured.str(); }

private:
    std::stringstream captured;
    std::streambuf* original;
};

// Runs body with standard output captured and returns what it printed; an exception from body
// passes on with standard output restored.
std::string captureStdout(const std::function<void()>& body);

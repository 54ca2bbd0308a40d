#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a command printed, both output streams together, line by line, and its exit status.
struct CommandRun {
    int status; // -1 when it did not exit by itself
    std::vector<std::string> lines;
};

// Runs a shell command line from the working directory.
CommandRun runCommand(const std::string& command);

// Everything the command printed, each line ended by a newline.
std::string printed(const CommandRun& run);

// A path quoted for the shell's command line.
std::string shellQuoted(const std::string& path);
std::string quoted(const std::filesystem::path& path);

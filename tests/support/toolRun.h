#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A command-line tool run to its end through the shell, standard output and error read together.
struct ToolRun {
    int status; // the exit status, or -1 when it did not exit by itself
    std::vector<std::string> lines;
};

ToolRun runTool(const std::string& command);

// A path as one shell word.
std::string quoted(const std::filesystem::path& path);

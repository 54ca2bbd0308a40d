#pragma once

// The level tool run as a command, for the tests that drive it whole. Header only: the tool's
// path is known to the test program, not to the support library.
#include "support/commandRun.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline CommandRun levelmap(const std::string& args) {
    return runCommand(shellQuoted(LEVELMAP_PATH) + " " + args);
}

// The tool with no display: file work must not need one.
inline CommandRun levelmapWithoutDisplay(const std::string& args) {
    return runCommand("env -u DISPLAY " + shellQuoted(LEVELMAP_PATH) + " " + args);
}

// The picture a report's "picture: PATH (the search at 1/60 s frames)" line names, or an empty
// path when the line is none.
inline std::filesystem::path picturePathIn(const std::string& line) {
    const std::string prefix = "picture: ", shows = " (the search at ";
    const size_t end = line.rfind(shows);
    if (line.rfind(prefix, 0) != 0 || end == std::string::npos) {
        return std::filesystem::path();
    }
    return line.substr(prefix.size(), end - prefix.size());
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

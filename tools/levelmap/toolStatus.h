#pragma once

#include "files/oneLine.h"

#include <iostream>
#include <string>

// How each of the tool's commands ends.
namespace ToolStatus {
constexpr int fine = 0;        // every line of the report holds; or the file was written
constexpr int notPlayable = 1; // a line of the report fails
constexpr int unusable = 2;    // bad arguments, or a file refused: one line on standard error
} // namespace ToolStatus

inline int unusableBecause(const std::string& why) {
    std::cerr << "levelmap: " << printable(why) << std::endl;
    return ToolStatus::unusable;
}

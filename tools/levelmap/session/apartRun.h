#pragma once

#include <string>
#include <vector>

// levelmap --apart LOG COMMAND [ARGUMENT...]: runs the command apart from the caller, in a
// session of its own that holds no descriptor of the caller's, and returns at once. LOG says
// that the command runs until it ends, and then holds all the command said and how it ended.
// Exits 0, or 2 with one line when LOG cannot be written or the command cannot start.
int runApart(const std::string& logPath, const std::vector<std::string>& command);

#pragma once

#include <string>
#include <vector>

// levelmap --apart LOG COMMAND [ARGUMENT...]: runs the command apart from the caller, in a
// session of its own that holds no descriptor of the caller's, and returns at once, having
// written nothing, so that an editor that runs it can quit the moment after. LOG says that the
// command runs until it ends, and then holds all the command said and how it ended. Exits 0, or
// 2 with one line when LOG could not be written.
int runApart(const std::string& logPath, const std::vector<std::string>& command);

// In a child just forked: becomes the command, found on the PATH as a shell would, or ends with
// the shell's 127 for a command that cannot run.
[[noreturn]] void becomeCommand(const std::vector<std::string>& command);

/*
 * Runs a command line through the shell and gathers what it prints, and quotes paths so that each
 * reaches such a command as one word.
 */
#include "support/commandRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

CommandRun runCommand(const std::string& command) {
    CommandRun run{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::string output;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    // Called once the read loop has met the end of the output: pclose waits for the shell, and a
    // death by signal leaves -1.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
    }
    return run;
}

std::string printed(const CommandRun& run) {
    std::string text;
    for (const std::string& line : run.lines) {
        text += line + "\n";
    }
    return text;
}

std::string shellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (const char c : path) {
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one
        // and opens them again: a'b becomes 'a'\''b'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string quoted(const std::filesystem::path& path) {
    return shellQuoted(path.string());
}

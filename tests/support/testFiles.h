#pragma once

#include <filesystem>
#include <string>

// A fresh directory under the system's temporary one, removed with everything in it when it goes.
// Its path is empty when none could be made.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& prefix);
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

// Writes text to a level file of the running test's own and returns its path. Test processes run
// side by side, so the name carries the test's name and the process id. The file is removed when
// the test process ends.
std::string levelFileWith(const std::string& text);

// A file's bytes, or an empty text when it cannot be read.
std::string contentsOf(const std::filesystem::path& path);

// How many entries a folder holds: a write that leaves a temporary file behind adds one.
size_t entriesIn(const std::filesystem::path& folder);

// text, count times over, with between the copies.
std::string repeated(const std::string& text, long long count, const std::string& between = "");

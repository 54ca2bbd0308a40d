/*
 * Makes the temporary folders and level files that tests work on, cleans them up, and offers small
 * helpers for reading files, counting entries and building long texts. A folder goes with its
 * TempDirectory object, while level files are listed in one process-wide object and removed when
 * the process exits normally.
 */
#include "support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempDirectory::TempDirectory(const std::string& prefix) {
    // mkdtemp puts the real name into pattern itself. When it fails, root stays empty and the
    // destructor has nothing to remove.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) {
        root = pattern;
    }
}

TempDirectory::~TempDirectory() {
    if (!root.empty()) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
}

namespace {
// The level files this process wrote, removed when it ends, so runs do not pile them up. A child
// forked from it that ends through exit() leaves them to the process that wrote them.
class WrittenFiles {
public:
    void add(const std::string& path) { paths.push_back(path); }
    ~WrittenFiles() {
        // A forked child inherits a copy of the list, and without this check its exit would delete
        // files the parent still uses.
        if (::getpid() != writer) {
            return;
        }
        for (const std::string& path : paths) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }

private:
    const pid_t writer = ::getpid();
    std::vector<std::string> paths;
};

WrittenFiles& writtenFiles() {
    // Built on the first call, which also fixes the process id the destructor compares with.
    static WrittenFiles files;
    return files;
}
} // namespace

std::string levelFileWith(const std::string& text) {
    // A parameterised test's name holds a slash.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    // The path depends only on the test's name and the process id, so a second call in the same
    // test overwrites the first file. Outside a running test current_test_info() is null, so call
    // this only from within one.
    const std::string path =
        ::testing::TempDir() + "terrain_" + test + "_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    writtenFiles().add(path);
    return path;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t entriesIn(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

std::string repeated(const std::string& text, long long count, const std::string& between) {
    std::string all;
    // A negative count cast to size_t below would ask for an enormous reserve.
    if (count <= 0) {
        return all;
    }
    // Reserves one separator more than is used: "ab" three times with "," takes 8 characters of
    // the 9 reserved.
    all.reserve(static_cast<size_t>(count) * (text.size() + between.size()));
    for (long long i = 0; i < count; ++i) {
        if (i > 0) {
            all += between;
        }
        all += text;
    }
    return all;
}

#pragma once

// A fuzz target's own folder under /tmp, made on first use and gone when the target exits.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace FuzzFolder {
inline std::filesystem::path& made() {
    static std::filesystem::path folder;
    return folder;
}

inline void remove() {
    std::error_code error;
    std::filesystem::remove_all(made(), error);
}

// prefix names the folder, as "tiledFuzzer"; the run stops when no folder can be made.
inline const std::filesystem::path& of(const std::string& prefix) {
    if (made().empty()) {
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            std::fprintf(stderr, "%s: no folder to work in\n", prefix.c_str());
            std::abort();
        }
        made() = name;
        // Registered once the folder exists, so it runs while the folder's name still does.
        std::atexit(remove);
    }
    return made();
}
} // namespace FuzzFolder

#include "levelWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr mode_t newFileMode = 0666; // narrowed by the umask, as any new file is
constexpr int mostLinks = 40;        // links followed in a row, as the system's own lookup does
constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string failure(const std::string& path, const std::string& what) {
    return path + ": " + what + " (" + std::strerror(errno) + "); the file was left as it was";
}

// The file a path names once its symbolic links are followed, so that a link is written through
// rather than replaced by a plain file. Empty, with why in why, when no file can be named.
std::string linkedFile(const std::string& path, std::string& why) {
    std::string file = path;
    for (int links = 0; links <= mostLinks; ++links) {
        struct stat entry {};
        if (::lstat(file.c_str(), &entry) != 0) {
            if (errno == ENOENT) {
                return file; // a new file, or the file a dangling link names
            }
            why = failure(path, "cannot be looked up");
            return std::string();
        }
        if (!S_ISLNK(entry.st_mode)) {
            return file;
        }
        std::string target(static_cast<size_t>(entry.st_size) + 1, '\0');
        const ssize_t length = ::readlink(file.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size()) {
            why = failure(path, "its link cannot be read");
            return std::string();
        }
        target.resize(static_cast<size_t>(length));
        const fs::path named(target);
        file = named.is_absolute() ? target : (fs::path(file).parent_path() / named).string();
    }
    errno = ELOOP;
    why = failure(path, "cannot be followed");
    return std::string();
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

std::string formatLevel(const TileGrid& grid) {
    std::string text;
    for (const std::vector<unsigned int>& row : grid) {
        for (size_t column = 0; column < row.size(); ++column) {
            if (column > 0) {
                text += ' ';
            }
            text += std::to_string(row[column]);
        }
        text += '\n';
    }
    return text;
}

namespace {
// The file a replacement would go to, and what it finds there: empty why when it may go ahead.
struct Target {
    std::string path, why;
    bool replacing = false;
    struct stat existing {};
};

Target targetOf(const std::string& linkPath) {
    Target target;
    target.path = linkedFile(linkPath, target.why);
    if (target.path.empty()) {
        return target;
    }
    target.replacing = ::stat(target.path.c_str(), &target.existing) == 0;
    if (target.replacing && !S_ISREG(target.existing.st_mode)) {
        target.why = linkPath + ": is not a regular file; it was left as it was";
    }
    // A rename needs only the folder's permission; a file its owner made read-only stays so.
    else if (target.replacing && ((target.existing.st_mode & writeBits) == 0 ||
                                  ::access(target.path.c_str(), W_OK) != 0)) {
        target.why = linkPath + ": is read-only; it was left as it was";
    }
    return target;
}
} // namespace

std::string whyNotReplaceable(const std::string& linkPath) {
    const Target target = targetOf(linkPath);
    if (!target.why.empty()) {
        return target.why;
    }
    const fs::path file(target.path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return failure(linkPath, "no new file can be made beside it");
    }
    return std::string();
}

std::string replaceFile(const std::string& linkPath, const std::string& text) {
    const Target found = targetOf(linkPath);
    if (!found.why.empty()) {
        return found.why;
    }
    const std::string& path = found.path;
    const bool replacing = found.replacing;
    const struct stat& existing = found.existing;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return failure(linkPath, "cannot make a temporary file beside it");
    }
    const mode_t mode = replacing ? (existing.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return newFileMode & ~mask;
    }();
    // Whatever fails, the temporary file goes and the target is not touched.
    const auto abandon = [&](const std::string& what) {
        const std::string why = failure(linkPath, what);
        ::unlink(temporary.c_str());
        return why;
    };
    if (!writeAll(fd, text) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const std::string why = abandon("cannot write the new contents");
        ::close(fd);
        return why;
    }
    if (::close(fd) != 0) {
        return abandon("cannot write the new contents");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon("cannot put the new contents in place");
    }
    return std::string();
}

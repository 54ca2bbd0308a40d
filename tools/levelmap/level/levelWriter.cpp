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
constexpr mode_t newFileMode = 0666; // narrowed by the umask, as any new file is

std::string failure(const std::string& path, const std::string& what) {
    return path + ": " + what + " (" + std::strerror(errno) + "); the file was left as it was";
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

std::string replaceFile(const std::string& path, const std::string& text) {
    const fs::path target(path);
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        return path + ": is not a regular file; it was left as it was";
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return failure(path, "cannot make a temporary file beside it");
    }
    const mode_t mode = replacing ? (existing.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return newFileMode & ~mask;
    }();
    // Whatever fails, the temporary file goes and the target is not touched.
    const auto abandon = [&](const std::string& what) {
        const std::string why = failure(path, what);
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

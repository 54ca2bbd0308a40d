#include "outputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr mode_t newFileMode = 0666; // narrowed by the umask, as any new file is
constexpr int mostLinks = 40;        // links followed in a row, as the system's own lookup does
constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int temporaryNameTries = 100; // names tried before a folder is taken to be full of them
const char* const nameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int nameCharacterCount = 36;
constexpr int temporarySuffixLength = 6;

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

std::string temporaryNameFor(const std::string& name) {
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<int> character(0, nameCharacterCount - 1);
    std::string temporary = "." + name + ".";
    for (int i = 0; i < temporarySuffixLength; ++i) {
        temporary += nameCharacters[character(pick)];
    }
    return temporary;
}

mode_t newFileModeNow() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return newFileMode & ~mask;
}

// A filesystem without renameat2's flags says so with one of these; only then is the plain
// rename used, after one more look.
bool flagsUnsupported() {
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
}
} // namespace

OutputFile::OutputFile(const std::string& path) : given(path) {
    lookUp(path);
}

OutputFile::~OutputFile() {
    if (folder >= 0) {
        ::close(folder);
    }
}

std::string OutputFile::failure(const std::string& what) const {
    return given + ": " + what + " (" + std::strerror(errno) + "); the file was left as it was";
}

bool OutputFile::isFile(const struct stat& other) const {
    return found && other.st_dev == entry.st_dev && other.st_ino == entry.st_ino;
}

// The designer's links are followed here, once; from then on the folder is held and the name
// looked at within it alone.
void OutputFile::lookUp(std::string file) {
    for (int links = 0; links <= mostLinks; ++links) {
        const fs::path at(file);
        const fs::path parent = at.has_parent_path() ? at.parent_path() : fs::path(".");
        name = at.filename().string();
        resolvedFolder = parent;
        if (name.empty() || name == "." || name == "..") {
            why = given + ": is not a regular file; it was left as it was";
            return;
        }
        if (folder >= 0) {
            ::close(folder);
        }
        folder = ::open(parent.c_str(), O_DIRECTORY | O_PATH | O_CLOEXEC);
        if (folder < 0) {
            why = failure("no new file can be made beside it");
            return;
        }
        if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                why = failure("cannot be looked up");
            } else if (::faccessat(folder, ".", W_OK | X_OK, 0) != 0) {
                why = failure("no new file can be made beside it");
            }
            return; // a new file, or the file a dangling link names
        }
        if (!S_ISLNK(entry.st_mode)) {
            found = true;
            if (!S_ISREG(entry.st_mode)) {
                why = given + ": is not a regular file; it was left as it was";
            }
            // A rename needs only the folder's permission; a file its owner made read-only
            // stays so.
            else if ((entry.st_mode & writeBits) == 0 ||
                     ::faccessat(folder, name.c_str(), W_OK, 0) != 0) {
                why = given + ": is read-only; it was left as it was";
            } else if (::faccessat(folder, ".", W_OK | X_OK, 0) != 0) {
                why = failure("no new file can be made beside it");
            }
            return;
        }
        std::string target(static_cast<size_t>(entry.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size()) {
            why = failure("its link cannot be read");
            return;
        }
        target.resize(static_cast<size_t>(length));
        file = fs::path(target).is_absolute() ? target : (parent / target).string();
    }
    errno = ELOOP;
    why = failure("cannot be followed");
}

int OutputFile::openForReading() const {
    if (!found || folder < 0) {
        return -1;
    }
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !isFile(opened))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string OutputFile::replace(const std::string& text) const {
    if (!why.empty()) {
        return why;
    }
    std::string temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < temporaryNameTries; ++tries) {
        temporary = temporaryNameFor(name);
        fd = ::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return failure("cannot make a temporary file beside it");
    }
    const mode_t mode = found ? (entry.st_mode & 07777) : newFileModeNow();
    // Whatever fails, the temporary file goes and the target is not touched.
    if (!writeAll(fd, text) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const std::string why = failure("cannot write the new contents");
        ::unlinkat(folder, temporary.c_str(), 0);
        ::close(fd);
        return why;
    }
    if (::close(fd) != 0) {
        const std::string why = failure("cannot write the new contents");
        ::unlinkat(folder, temporary.c_str(), 0);
        return why;
    }
    return commit(temporary);
}

// The new file goes in by an exchange, so what came out can be looked at: the checked file is
// let go, anything else is put straight back. A new file goes in only where there is still none.
std::string OutputFile::commit(const std::string& temporary) const {
    const char* const from = temporary.c_str();
    const char* const to = name.c_str();
    const std::string changed =
        given + ": another file took its place while it was written, so it was left as it was";
    const auto abandon = [&](const std::string& why) {
        ::unlinkat(folder, from, 0);
        return why;
    };
    if (!found) {
        if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
            return std::string();
        }
        struct stat now {};
        if (errno == EEXIST ||
            (flagsUnsupported() && ::fstatat(folder, to, &now, AT_SYMLINK_NOFOLLOW) == 0)) {
            return abandon(changed);
        }
        if (!flagsUnsupported() || ::renameat(folder, from, folder, to) != 0) {
            return abandon(failure("cannot put the new contents in place"));
        }
        return std::string();
    }
    if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) == 0) {
        struct stat out {};
        if (::fstatat(folder, from, &out, AT_SYMLINK_NOFOLLOW) == 0 && isFile(out)) {
            ::unlinkat(folder, from, 0);
            return std::string();
        }
        if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
            return given + ": another file took its place while it was written; that file is " +
                   "now at " + (resolvedFolder / temporary).string();
        }
        return abandon(changed);
    }
    if (!flagsUnsupported()) {
        return abandon(failure("cannot put the new contents in place"));
    }
    // A filesystem that cannot exchange: one more look, and the plain rename straight after it.
    struct stat now {};
    if (::fstatat(folder, to, &now, AT_SYMLINK_NOFOLLOW) != 0 || !isFile(now)) {
        return abandon(changed);
    }
    if (::renameat(folder, from, folder, to) != 0) {
        return abandon(failure("cannot put the new contents in place"));
    }
    return std::string();
}

std::string replaceFile(const std::string& path, const std::string& text) {
    return OutputFile(path).replace(text);
}

/*
 * Reads files into strings, either from a path, with checks of kind and size, or from a descriptor
 * already open. The path reader looks at the file before and after opening it and sizes its buffer
 * by the second look; the descriptor reader makes no such checks and stops at its limit. Both
 * carry on after an interrupted or short read and cut the string to the bytes that came.
 */
#include "textFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// What a file is, when it is not a plain one.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a directory, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "is a named pipe (FIFO), not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a file";
    }
    return "is not a plain file";
}

std::string cannotBeRead(int error) {
    // ENOTDIR comes from a path that goes through a plain file as if it were a folder.
    return error == ENOENT || error == ENOTDIR
               ? "no such file"
               : std::string("cannot be read: ") + std::strerror(error);
}

// Closes the file however the read ends.
struct OpenFile {
    // Negative when the open failed, and then there is nothing to close.
    int descriptor;
    ~OpenFile() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
};
} // namespace

std::string readTextFile(const std::string& path, long long mostBytes, const std::string& what,
                         std::string& text) {
    text.clear();
    // c_str() would end at the NUL for the system, which would then look up a different, shorter
    // name.
    if (path.find('\0') != std::string::npos) {
        return "no such file: its name holds a NUL byte";
    }
    struct stat before {};
    if (stat(path.c_str(), &before) != 0) {
        return cannotBeRead(errno);
    }
    if (!S_ISREG(before.st_mode)) {
        return kindOf(before.st_mode);
    }
    // Opened without waiting, and looked at again once open: a FIFO put in its place meanwhile is
    // refused, not waited on.
    const OpenFile file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat opened {};
    if (file.descriptor < 0 || fstat(file.descriptor, &opened) != 0) {
        return cannotBeRead(errno);
    }
    if (!S_ISREG(opened.st_mode)) {
        return kindOf(opened.st_mode);
    }
    if (opened.st_size > mostBytes) {
        return "cannot be read: its " + std::to_string(opened.st_size) +
               " bytes are more than the " + std::to_string(mostBytes) + " " + what;
    }
    // One byte more than it holds, to tell a file that grows as it is read.
    text.resize(static_cast<size_t>(opened.st_size) + 1);
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t read = ::read(file.descriptor, text.data() + got, text.size() - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            // Kept at once, since later calls may change errno.
            const int error = errno;
            text.clear();
            return cannotBeRead(error);
        }
        if (read == 0) {
            break;
        }
        got += static_cast<size_t>(read);
    }
    // For a size of 10 the buffer holds 11: an eleventh byte means growth, while a file that
    // shrank to 7 is accepted with those 7.
    if (got > static_cast<size_t>(opened.st_size)) {
        text.clear();
        return "cannot be read: it grew while it was read";
    }
    text.resize(got);
    return std::string();
}

bool readOpenFile(int fd, size_t mostBytes, std::string& text) {
    // A longer file is cut at mostBytes and still gives true, so a full buffer does not show that
    // the end was reached.
    text.assign(mostBytes, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            text.clear();
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return true;
}

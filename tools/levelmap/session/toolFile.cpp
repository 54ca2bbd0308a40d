/*
 * Reads and writes small files without following a symbolic link at the path itself: a write
 * removes the link and then lets OutputFile replace the file, a read fails to open it. A write's
 * problem comes back as one line of text, empty on success, which writeStandardInput turns into an
 * exit status.
 */
#include "session/toolFile.h"

#include "files/outputFile.h"
#include "files/textFile.h"
#include "toolStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <iterator>

namespace {
bool isLink(const std::string& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}
} // namespace

std::string whyNotToolFile(const std::string& path) {
    // A link is no obstacle, as writeToolFile unlinks it before OutputFile looks at the path.
    return isLink(path) ? std::string() : OutputFile(path).problem();
}

std::string writeToolFile(const std::string& path, const std::string& text) {
    if (isLink(path) && ::unlink(path.c_str()) != 0) {
        return path + ": is a link that cannot be taken away; it was left as it was";
    }
    const OutputFile file(path);
    return file.problem().empty() ? file.replace(text) : file.problem();
}

std::optional<std::string> readToolFile(const std::string& path, size_t limit) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; the type is then checked on the
    // open descriptor, so it is that of the very file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat entry {};
    std::string text;
    // One byte past the limit tells a file that is longer.
    const bool read = ::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) &&
                      readOpenFile(fd, limit + 1, text) && text.size() <= limit;
    ::close(fd);
    return read ? std::optional<std::string>(text) : std::nullopt;
}

int writeStandardInput(const std::string& path) {
    const std::string text((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    const std::string why = writeToolFile(path, text);
    return why.empty() ? ToolStatus::fine : unusableBecause(why);
}

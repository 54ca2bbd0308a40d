#include "session/toolFile.h"

#include "level/levelWriter.h"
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
    return isLink(path) ? std::string() : whyNotReplaceable(path);
}

std::string writeToolFile(const std::string& path, const std::string& text) {
    if (isLink(path) && ::unlink(path.c_str()) != 0) {
        return path + ": is a link that cannot be taken away; it was left as it was";
    }
    return replaceFile(path, text);
}

std::optional<std::string> readToolFile(const std::string& path, size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat entry {};
    std::string text(limit + 1, '\0');
    ssize_t length = -1;
    if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
        length = ::read(fd, text.data(), text.size());
    }
    ::close(fd);
    if (length < 0 || static_cast<size_t>(length) > limit) {
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

int writeStandardInput(const std::string& path) {
    const std::string text((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    const std::string why = writeToolFile(path, text);
    return why.empty() ? ToolStatus::fine : unusableBecause(why);
}

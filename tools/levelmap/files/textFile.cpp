#include "textFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

std::string readTextFile(const std::string& path, long long mostBytes, const char* what,
                         std::string& text) {
    if (path.find('\0') != std::string::npos) {
        return "no such file: its name holds a NUL byte";
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return error == std::errc::no_such_file_or_directory ? "no such file"
                                                             : "cannot be read: " + error.message();
    }
    if (!fs::is_regular_file(status)) {
        return fs::is_directory(status) ? "a folder, not a file" : "not a plain file";
    }
    const std::uintmax_t bytes = fs::file_size(path, error);
    if (error) {
        return "cannot be read: " + error.message();
    }
    if (bytes > static_cast<std::uintmax_t>(mostBytes)) {
        return "cannot be read: its " + std::to_string(bytes) + " bytes are more than the " +
               std::to_string(mostBytes) + " " + what;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    text.assign(static_cast<size_t>(bytes), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        return "cannot be read";
    }
    if (in.peek() != std::char_traits<char>::eof()) {
        return "cannot be read: it grew while it was read";
    }
    return std::string();
}

bool readOpenFile(int fd, size_t mostBytes, std::string& text) {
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

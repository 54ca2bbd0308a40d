/*
 * Decides whether a command may write its output over what is already at that path, and words the
 * refusal if not. whyNotOutput first compares the output with the inputs by file identity, then
 * reads the start of the file there and has holds judge whether it is of the wanted kind. Levels
 * and pictures are told from those first bytes, while a Tiled map is parsed again from its path.
 * An empty string means go ahead.
 */
#include "outputPath.h"

#include "files/textFile.h"
#include "tiled/tiledFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const std::string pngSignature = "\x89PNG\r\n\x1a\n";
// A level is told by its first bytes: digits and the spaces and line ends between them.
constexpr size_t levelBytesLooked = 1 << 20;

const char* nameOf(OutputKind kind) {
    switch (kind) {
    case OutputKind::level:
        return "a level";
    case OutputKind::tiledMap:
        return "a Tiled map";
    case OutputKind::picture:
        return "a PNG picture";
    }
    return "";
}

// At least one digit is required, so a file of nothing but spaces and line ends is not taken for a
// level. The characters are taken as unsigned because isdigit is undefined for negative values.
bool looksLikeLevel(const std::string& start) {
    return std::any_of(start.begin(), start.end(),
                       [](unsigned char c) { return std::isdigit(c); }) &&
           std::all_of(start.begin(), start.end(), [](unsigned char c) {
               return std::isdigit(c) || c == ' ' || c == '\t' || c == '\r' || c == '\n';
           });
}

bool holds(const std::string& path, const std::string& start, OutputKind kind) {
    switch (kind) {
    case OutputKind::level:
        return looksLikeLevel(start);
    case OutputKind::picture:
        // compare stops at the end of start, so a file shorter than the signature simply differs.
        return start.compare(0, pngSignature.size(), pngSignature) == 0;
    case OutputKind::tiledMap:
        return readTiledMap(path).error.empty();
    }
    return false;
}

// What a file found not to be of the kind asked for holds, as far as the tool can tell; that kind
// is not asked again, since a map is told by reading it whole.
std::string foundIn(const std::string& path, const std::string& start, OutputKind notThis) {
    // The two kinds told from bytes already in memory come first, so the map is parsed only when
    // neither fits.
    for (const OutputKind kind : {OutputKind::level, OutputKind::picture, OutputKind::tiledMap}) {
        if (kind != notThis && holds(path, start, kind)) {
            return nameOf(kind);
        }
    }
    return "a file of another kind";
}
} // namespace

std::string whyNotOutput(const OutputFile& output, OutputKind kind,
                         const std::vector<std::string>& inputs) {
    const std::string untouched = "; nothing was written";
    const std::string& path = output.path();
    for (const std::string& input : inputs) {
        struct stat read {};
        // stat follows symbolic links, so a link to the output matches too. An input that stat
        // cannot look up is passed over here.
        if (::stat(input.c_str(), &read) == 0 && output.isFile(read)) {
            return path + ": is the same file as " + input +
                   ", which it is to be made from: name another file for " + nameOf(kind) +
                   untouched;
        }
    }
    if (!output.holdsPlainFile()) {
        return std::string();
    }
    const int fd = output.openForReading();
    std::string start;
    const bool read = fd >= 0 && readOpenFile(fd, levelBytesLooked, start);
    // Copied before close, which may overwrite errno.
    const int readError = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!read) {
        return path + ": cannot be read to tell what it holds (" + std::strerror(readError) + ")" +
               untouched;
    }
    if (start.empty() || holds(path, start, kind)) {
        return std::string();
    }
    return path + ": holds " + foundIn(path, start, kind) + ", and levelmap puts " + nameOf(kind) +
           " only in place of one: name another file, or move that one aside" + untouched;
}

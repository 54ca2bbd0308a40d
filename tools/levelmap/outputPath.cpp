/*
 * Decides whether a command may write to a path, and words the refusal when it may not. An output
 * that is also one of the inputs is refused first, even if neither file exists yet. After that, a
 * file with contents may be replaced only by one of its own kind, which is told from what it holds
 * and not from its extension.
 */
#include "outputPath.h"

#include "tiled/tiledFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const std::string pngSignature = "\x89PNG\r\n\x1a\n";
// A level is told by its first bytes: digits and the spaces and line ends between them.
constexpr std::streamsize levelBytesLooked = 1 << 20;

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

// Existing files are compared by device and inode, so hard links and symbolic links to one file
// match whatever their names.
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    // When either file cannot be looked up there is no inode to compare, so the paths are made
    // absolute and resolved as far as they exist; "./a" and "a" then match.
    std::error_code noA, noB;
    const fs::path resolvedA = fs::weakly_canonical(fs::absolute(a, noA), noA);
    const fs::path resolvedB = fs::weakly_canonical(fs::absolute(b, noB), noB);
    return !noA && !noB && resolvedA == resolvedB;
}

// At least one digit is required, so a file of blank lines alone is no level. The unsigned char
// parameters matter, as isdigit is undefined for negative values other than EOF.
bool looksLikeLevel(const std::string& start) {
    return std::any_of(start.begin(), start.end(),
                       [](unsigned char c) { return std::isdigit(c); }) &&
           std::all_of(start.begin(), start.end(), [](unsigned char c) {
               return std::isdigit(c) || c == ' ' || c == '\t' || c == '\r' || c == '\n';
           });
}

// Levels and pictures are judged by start alone; a map is read again from path, as its first bytes
// would not settle it.
bool holds(const std::string& path, const std::string& start, OutputKind kind) {
    switch (kind) {
    case OutputKind::level:
        return looksLikeLevel(start);
    case OutputKind::picture:
        return start.compare(0, pngSignature.size(), pngSignature) == 0;
    case OutputKind::tiledMap:
        return readTiledMap(path).error.empty();
    }
    return false;
}

// What a file found not to be of the kind asked for holds, as far as the tool can tell; that kind
// is not asked again, since a map is told by reading it whole.
std::string foundIn(const std::string& path, const std::string& start, OutputKind notThis) {
    // The map comes last because it is the costly test, and is reached only when the first bytes
    // match neither other kind.
    for (const OutputKind kind : {OutputKind::level, OutputKind::picture, OutputKind::tiledMap}) {
        if (kind != notThis && holds(path, start, kind)) {
            return nameOf(kind);
        }
    }
    return "a file of another kind";
}
} // namespace

std::string whyNotOutput(const std::string& output, OutputKind kind,
                         const std::vector<std::string>& inputs) {
    const std::string untouched = "; nothing was written";
    for (const std::string& input : inputs) {
        if (sameFile(output, input)) {
            return output + ": is the same file as " + input +
                   ", which it is to be made from: name another file for " + nameOf(kind) +
                   untouched;
        }
    }
    struct stat entry {};
    // A path that names nothing yet, an empty file or something other than a regular file gets no
    // objection here.
    if (::stat(output.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_size == 0) {
        return std::string();
    }
    std::ifstream in(output, std::ios::binary);
    if (!in) {
        return output + ": cannot be read to tell what it holds (" + std::strerror(errno) + ")" +
               untouched;
    }
    std::string start(static_cast<size_t>(levelBytesLooked), '\0');
    in.read(start.data(), levelBytesLooked);
    // Cuts the buffer to what was read; the zero bytes left after a shorter file would keep it
    // from looking like a level.
    start.resize(static_cast<size_t>(in.gcount()));
    if (holds(output, start, kind)) {
        return std::string();
    }
    return output + ": holds " + foundIn(output, start, kind) + ", and levelmap puts " +
           nameOf(kind) + " only in place of one: name another file, or move that one aside" +
           untouched;
}

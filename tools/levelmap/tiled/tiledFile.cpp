#include "tiledFile.h"

#include "importLimits.h"
#include "tmjFormat.h"
#include "tmxFormat.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
enum class Format { xml, json, neither };

// Tiled itself goes by the extension; reading by the first character also takes a map saved
// under another name, and tells a file that is neither apart in one line.
Format formatOf(const std::string& text) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; // a UTF-8 byte order mark
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    if (at < text.size() && text[at] == '<') {
        return Format::xml;
    }
    if (at < text.size() && (text[at] == '{' || text[at] == '[')) {
        return Format::json;
    }
    return Format::neither;
}

// Empty when text holds the file; otherwise why it cannot be read. The file system is asked
// only through calls that report, never throw: a loop of links or a name too long is an answer.
std::string readText(const std::string& path, std::string& text) {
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
    if (!error && bytes > static_cast<std::uintmax_t>(ImportLimits::mostFileBytes)) {
        return "cannot be read: its " + std::to_string(bytes) + " bytes are more than the " +
               std::to_string(ImportLimits::mostFileBytes) + " a map of the largest level takes";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        return "cannot be read";
    }
    text = contents.str();
    return std::string();
}
} // namespace

TiledMap readTiledMap(const std::string& path) {
    std::string text;
    const std::string unreadable = readText(path, text);
    if (!unreadable.empty()) {
        TiledMap map;
        map.error = unreadable;
        return map;
    }
    const fs::path folder = fs::path(path).parent_path();
    const ExternalTilesetReader readExternal = [&folder](const std::string& source) {
        return readTilesetFile((folder / source).string());
    };
    switch (formatOf(text)) {
    case Format::xml:
        return parseTmx(text, readExternal);
    case Format::json:
        return parseTmj(text, readExternal);
    case Format::neither:
        break;
    }
    TiledMap map;
    map.error = "not a Tiled map: neither XML nor JSON";
    return map;
}

TiledTileset readTilesetFile(const std::string& path) {
    std::string text;
    TiledTileset tileset;
    const std::string unreadable = readText(path, text);
    if (!unreadable.empty()) {
        tileset.problem = "its file " + path + ": " + unreadable;
        return tileset;
    }
    switch (formatOf(text)) {
    case Format::xml:
        tileset = parseTsx(text);
        break;
    case Format::json:
        tileset = parseTsj(text);
        break;
    case Format::neither:
        tileset.problem = "not a Tiled tileset";
        break;
    }
    if (!tileset.problem.empty()) {
        tileset.problem = "its file " + path + ": " + tileset.problem;
    }
    return tileset;
}

std::string whyNotTheTerrainTileset(const std::string& tilesetPath) {
    const TiledTileset tileset = readTilesetFile(tilesetPath);
    const std::string unlike =
        tileset.problem.empty() ? unlikeTerrainSheet(tileset.shape) : tileset.problem;
    return unlike.empty() ? unlike : tilesetPath + ": not the terrain sheet's tileset: " + unlike;
}

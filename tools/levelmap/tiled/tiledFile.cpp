#include "tiledFile.h"

#include "tmjFormat.h"
#include "tmxFormat.h"

#include <cctype>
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
    if (at < text.size() && text[at] == '{') {
        return Format::json;
    }
    return Format::neither;
}

// Empty when the file cannot be read: not there, a directory, no permission.
bool readText(const std::string& path, std::string& text) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return static_cast<bool>(in);
}
} // namespace

TiledMap readTiledMap(const std::string& path) {
    std::string text;
    if (!readText(path, text)) {
        TiledMap map;
        map.error = fs::exists(path) ? "cannot be read" : "no such file";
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
    if (!readText(path, text)) {
        tileset.problem = "its file " + path + " cannot be read";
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
        tileset.problem = "its file " + path + " is " + tileset.problem;
    }
    return tileset;
}

#include "tiledFile.h"

#include "files/textFile.h"
#include "importLimits.h"
#include "tmjFormat.h"
#include "tmxFormat.h"

#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
enum class Format { xml, json, neither };

// Tiled itself goes by the extension; reading by the first character also takes a map saved
// under another name, and tells a file that is neither apart in one line. A byte order mark and
// the zero bytes of UTF-16 are stepped over: libxml2 reads XML in either.
Format formatOf(const std::string& text) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
        at = 2;
    }
    while (at < text.size() &&
           (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == '\0')) {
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

} // namespace

TiledMap readTiledMap(const std::string& path) {
    std::string text;
    const std::string unreadable =
        readTextFile(path, ImportLimits::mostFileBytes, "a map of the largest level takes", text);
    if (!unreadable.empty()) {
        TiledMap map;
        map.error = unreadable;
        return map;
    }
    const fs::path folder = fs::path(path).parent_path();
    // Tiled finds a tileset from the map's own folder, so a map copied elsewhere loses it: the
    // refusal says where the path led.
    const ExternalTilesetReader readExternal = [&folder](const std::string& source) {
        const fs::path looked = folder / source;
        TiledTileset tileset = readTilesetFile(looked.string());
        std::error_code error;
        if (!tileset.problem.empty() && !fs::exists(looked, error) && !error) {
            tileset.problem =
                "no file at " + fs::absolute(looked, error).lexically_normal().string() +
                ", where its path leads from the map's folder; a map must stay where its "
                "tileset's path finds terrain.tsx (beside it, as exported): move the map back, "
                "or open it in Tiled and point the tileset at terrainFile/terrain.tsx again";
        }
        return tileset;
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
    const std::string unreadable =
        readTextFile(path, ImportLimits::mostTilesetBytes, "a tileset may take", text);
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

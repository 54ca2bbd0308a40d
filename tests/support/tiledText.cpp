/*
 * Each builder returns finished text made by plain concatenation, so pieces nest by passing one
 * builder's result to another. In XML, tmxTerrainMap puts a tileset and a layer inside tmxMap; in
 * JSON, the lists given to tmjMap come from the tmj pieces. Names, paths and data go in unescaped,
 * so a caller supplies text that already suits the format.
 */
#include "support/tiledText.h"

#include <filesystem>

// Row by row from the top left. With firstgid 1, id 11 is the sheet's tile 10, while 0 is Tiled's
// empty cell.
const char* const smallLevelIds = "11,12,13,0,0,10";
const char* const tmxDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char* const tmxOrthogonal = "orientation=\"orthogonal\" infinite=\"0\"";
const char* const tmxSmallSize = "width=\"3\" height=\"2\"";
const char* const tmjSmallSize = "\"width\":3,\"height\":2";

std::string terrainTilesetPath() {
    // Resolved against the working directory, so the map can be written to any folder and still
    // find the tileset.
    return std::filesystem::absolute("../terrainFile/terrain.tsx").string();
}

std::string tmxMap(const std::string& inside, const std::string& size, const std::string& kind,
                   const std::string& prolog) {
    return prolog + "<map version=\"1.8\" " + kind + " " + size +
           " tilewidth=\"16\" tileheight=\"16\">\n" + inside + "</map>\n";
}

std::string tmxTerrainTileset(int firstGid) {
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"" +
           terrainTilesetPath() + "\"/>\n";
}

std::string tmxLayer(const std::string& csv, const std::string& name) {
    return "<layer name=\"" + name + "\" width=\"3\" height=\"2\"><data encoding=\"csv\">" + csv +
           "</data></layer>\n";
}

std::string tmxTileset(const std::string& name, int firstGid, int tileCount,
                       const std::string& image, int tilePixels) {
    const std::string px = std::to_string(tilePixels);
    std::string tileset = "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name +
                          "\" tilewidth=\"" + px + "\" tileheight=\"" + px + "\" tilecount=\"" +
                          std::to_string(tileCount) + "\" columns=\"" +
                          (image.empty() ? "0" : "10") + "\">";
    if (!image.empty()) {
        tileset += "<image source=\"" + image + "\"/>";
    }
    return tileset + "</tileset>\n";
}

std::string tmxTerrainMap(const std::string& more, const std::string& prolog) {
    return tmxMap(tmxTerrainTileset() + tmxLayer() + more, tmxSmallSize, tmxOrthogonal, prolog);
}

std::string tmjTerrainTileset(int firstGid) {
    return "{\"firstgid\":" + std::to_string(firstGid) + ",\"source\":\"" + terrainTilesetPath() +
           "\"}";
}

std::string tmjMap(const std::string& layers, const std::string& fields, const std::string& size,
                   const std::string& tilesets) {
    return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false," + size +
           ",\"tilewidth\":16,\"tileheight\":16,\"tilesets\":[" + tilesets + "],\"layers\":[" +
           layers + "]" + fields + "}";
}

std::string tmjLayer(const std::string& fields, const std::string& data) {
    // The comma after height belongs to the text here, so empty fields still leave valid JSON
    // before data.
    return "{\"type\":\"tilelayer\",\"name\":\"terrain\",\"width\":3,\"height\":2," + fields +
           "\"data\":" + data + "}";
}

std::string tmjObjectLayer(const std::string& name, const std::string& objects) {
    return "{\"type\":\"objectgroup\",\"name\":\"" + name + "\",\"objects\":[" + objects + "]}";
}

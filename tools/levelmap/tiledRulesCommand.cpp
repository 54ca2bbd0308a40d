#include "tiledRulesCommand.h"

#include "level/autoTileRules.h"
#include "level/boundedFile.h"
#include "level/levelWriter.h"
#include "level/textHash.h"
#include "outputPath.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledFile.h"
#include "toolStatus.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The rule map's layout: each rule is a 3 x 3 block of cells around the block it tiles, set apart
// from the next by an empty row and column, since Tiled takes each connected region for one rule.
constexpr int rulesPerRow = 8;
constexpr int rulePitch = 4; // cells
const char* const ruleMapName = "autotile-rules.tmx";
const char* const rulesListName = "rules.txt";
const char* const rulesListMark = "# Written by levelmap --tiled-rules";
// What the tool's own rules.txt says below its first line, which carries this text's checksum.
const std::string rulesListBody = std::string(ruleMapName) + "\n";
// The whole file as levelmap wrote it before its first line carried a checksum.
const std::string uncheckedRulesList =
    std::string(rulesListMark) + ": the auto-tiler's rules.\n" + rulesListBody;
const char* const terrainLayer = "terrain"; // the one tile layer of the level tool's maps
// Tiled marks a rule's region with any tile; the sheet's first one will do.
constexpr unsigned int regionMark = 1;
// A designer's rules.txt lists a few rule maps a line each; past this it is no such list, and is
// refused from its size before it is read.
constexpr long long mostRulesListBytes = 1024 * 1024;

using Layer = std::vector<unsigned int>; // global tile ids, row by row; 0 is empty

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The rule map as Tiled's AutoMapping reads it: a cell may hold one of the codes its input
// layers hold there (Tiled lets a rule list them one layer each), or anything but those its
// inputnot layers hold; the output puts the look on the block in the middle alone.
class RuleMap {
public:
    explicit RuleMap(const std::vector<AutoTileRule>& rules)
        : width(rulesPerRow * rulePitch),
          height(static_cast<int>((rules.size() + rulesPerRow - 1) / rulesPerRow) * rulePitch),
          regions(cellCount(), 0), output(cellCount(), 0) {
        for (size_t index = 0; index < rules.size(); ++index) {
            const int middleColumn = static_cast<int>(index % rulesPerRow) * rulePitch + 1;
            const int middleRow = static_cast<int>(index / rulesPerRow) * rulePitch + 1;
            for (const CellCondition& cell : rules[index].cells) {
                const size_t at = cellAt(middleRow + cell.row, middleColumn + cell.column);
                regions[at] = regionMark;
                std::vector<Layer>& alternatives = cell.anyBut ? excluded : included;
                for (size_t k = 0; k < cell.codes.size(); ++k) {
                    if (alternatives.size() <= k) {
                        alternatives.emplace_back(cellCount(), 0);
                    }
                    alternatives[k][at] = cell.codes[k] + 1;
                }
            }
            output[cellAt(middleRow, middleColumn)] = rules[index].look + 1;
        }
    }

    std::string text(const std::string& tilesetSource) const {
        // No comment before the map: Tiled's AutoMapping then finds no rules in it.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        const size_t layerCount = 2 + included.size() + excluded.size();
        xml +=
            "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
            std::to_string(TerrainSheet::tilePixels) + "\" tileheight=\"" +
            std::to_string(TerrainSheet::tilePixels) + "\" infinite=\"0\" nextlayerid=\"" +
            std::to_string(layerCount + 1) + "\" nextobjectid=\"1\">\n";
        // The level's outside is open air, as it is to the auto-tiler.
        xml += " <properties>\n"
               "  <property name=\"MatchOutsideMap\" type=\"bool\" value=\"true\"/>\n"
               " </properties>\n";
        xml += " <tileset firstgid=\"1\" source=\"" + xmlEscaped(tilesetSource) + "\"/>\n";
        int id = 0;
        xml += layerText(++id, "regions", regions);
        for (const Layer& layer : included) {
            xml += layerText(++id, std::string("input_") + terrainLayer, layer);
        }
        for (const Layer& layer : excluded) {
            xml += layerText(++id, std::string("inputnot_") + terrainLayer, layer);
        }
        xml += layerText(++id, std::string("output_") + terrainLayer, output);
        return xml + "</map>\n";
    }

private:
    size_t cellCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    size_t cellAt(int row, int column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
    }

    std::string layerText(int id, const std::string& name, const Layer& layer) const {
        std::string xml = " <layer id=\"" + std::to_string(id) + "\" name=\"" + name +
                          "\" width=\"" + std::to_string(width) + "\" height=\"" +
                          std::to_string(height) + "\">\n  <data encoding=\"csv\">\n";
        for (size_t at = 0; at < layer.size(); ++at) {
            xml += std::to_string(layer[at]);
            xml += at + 1 == layer.size()                       ? "\n"
                   : (at + 1) % static_cast<size_t>(width) == 0 ? ",\n"
                                                                : ",";
        }
        return xml + "  </data>\n </layer>\n";
    }

    int width, height;
    Layer regions, output;
    std::vector<Layer> included, excluded;
};
} // namespace

namespace {
// What a folder is, when it is not one to write into; empty when it is.
std::string notAFolder(const std::string& folder) {
    if (folder.empty()) {
        return "no folder named: the folder's name is empty";
    }
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (error == std::errc::too_many_symbolic_link_levels) {
        return folder + ": not a folder: its symbolic links lead round in a loop";
    }
    if (error && error != std::errc::no_such_file_or_directory) {
        return folder + ": cannot be looked at: " + error.message();
    }
    if (!fs::exists(status)) {
        return folder + ": no such folder";
    }
    if (!fs::is_directory(status)) {
        return folder + ": not a folder but " +
               (fs::is_regular_file(status) ? "a file" : "something else (a device or a pipe)");
    }
    return std::string();
}

// The first line of the tool's own rules.txt over a body: while the body matches its checksum,
// the file is as the tool wrote it, and a newer one may take its place.
std::string rulesListHeader(const std::string& body) {
    return std::string(rulesListMark) + " (checksum " + textHash(body) +
           "): the auto-tiler's rules. A file changed below this line is left as it is.\n";
}

// Whether rules.txt is as this tool wrote it, by this version or an earlier one; a file changed
// since is the designer's.
bool asWrittenHere(const std::string& rulesText) {
    const size_t lineEnd = rulesText.find('\n');
    if (lineEnd == std::string::npos) {
        return false;
    }
    const std::string body = rulesText.substr(lineEnd + 1);
    return rulesText.compare(0, lineEnd + 1, rulesListHeader(body)) == 0 ||
           rulesText == uncheckedRulesList;
}

bool markedHere(const std::string& rulesText) {
    return rulesText.rfind(rulesListMark, 0) == 0;
}

// Whether the designer's own rules.txt lists the rule map already, a line to itself.
bool namesRuleMap(const std::string& rulesText) {
    std::istringstream lines(rulesText);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.pop_back();
        }
        if (line == ruleMapName) {
            return true;
        }
    }
    return false;
}

// Empty, with the file's bytes in text, when rules.txt is missing or a plain file that can be
// read; otherwise what it is, in one line.
std::string readRulesList(const std::string& path, bool& exists, std::string& text) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    exists = fs::exists(status);
    if (!exists) {
        return error && error != std::errc::no_such_file_or_directory
                   ? path + ": cannot be looked at: " + error.message()
                   : std::string();
    }
    if (!fs::is_regular_file(status)) {
        return path + ": " +
               (fs::is_directory(status) ? "a folder" : "something else (a device or a pipe)") +
               " where Tiled looks for the rules file, so nothing was written; move it aside "
               "and run this again";
    }
    const std::string unreadable =
        readBoundedFile(path, mostRulesListBytes, "a rules file takes", text);
    if (!unreadable.empty()) {
        return path + ": " + unreadable +
               ", so nothing was written; make it readable, or move it aside, and run this again";
    }
    return std::string();
}
} // namespace

int writeTiledRules(const std::string& folder, const std::string& tilesetPath) {
    const std::string noFolder = notAFolder(folder);
    if (!noFolder.empty()) {
        return unusableBecause(noFolder);
    }
    const std::string notTheSheet = whyNotTheTerrainTileset(tilesetPath);
    if (!notTheSheet.empty()) {
        return unusableBecause(notTheSheet);
    }
    // Tiled matches a map's tiles with a rule map's by their tileset file, so the rule map names
    // the very file the maps use, relative to itself.
    std::error_code error;
    const fs::path folderPath = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error) {
        return unusableBecause(folder + ": " + error.message());
    }
    const fs::path tilesetFile = fs::weakly_canonical(fs::absolute(tilesetPath, error), error);
    if (error) {
        return unusableBecause(tilesetPath + ": " + error.message());
    }
    const std::string mapPath = (folderPath / ruleMapName).string();
    const std::string rulesPath = (folderPath / rulesListName).string();
    // Every refusal is decided before either file is written.
    bool exists = false;
    std::string rules;
    const std::string unreadable = readRulesList(rulesPath, exists, rules);
    if (!unreadable.empty()) {
        return unusableBecause(unreadable);
    }
    const bool writeRules = !exists || asWrittenHere(rules);
    if (!writeRules && !namesRuleMap(rules)) {
        return unusableBecause(
            rulesPath + ": your own rules file, not one levelmap wrote, so neither it nor " +
            ruleMapName + " was touched; to keep both, add the line " + ruleMapName +
            " to it and run this again, or move it aside and "
            "run this again");
    }
    const std::string notRuleMap = whyNotOutput(mapPath, OutputKind::tiledMap, {tilesetPath});
    if (!notRuleMap.empty()) {
        return unusableBecause(notRuleMap);
    }
    std::vector<std::string> written = {mapPath};
    if (writeRules) {
        written.push_back(rulesPath);
    }
    for (const std::string& path : written) {
        const std::string unwritable = whyNotReplaceable(path);
        if (!unwritable.empty()) {
            return unusableBecause(unwritable + "; nothing in " + folder + " was written");
        }
    }
    const std::string source = tilesetFile.lexically_relative(folderPath).string();
    std::string failure = replaceFile(mapPath, RuleMap(autoTileRules()).text(source));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    // Only a failure of the disk itself can stop this one now; the line then says what is new.
    failure = writeRules ? replaceFile(rulesPath, rulesListHeader(rulesListBody) + rulesListBody)
                         : std::string();
    if (!failure.empty()) {
        return unusableBecause(failure + "; " + mapPath + " is new already");
    }
    // The designer changed the tool's own file: it stays theirs, and the rules it lists are new.
    if (!writeRules && markedHere(rules)) {
        std::cerr << "levelmap: "
                  << printable(rulesPath +
                               ": changed since levelmap wrote it, so it was left as "
                               "it is; the new rules are in " +
                               ruleMapName +
                               ", which it lists (for levelmap's own rules.txt, move it aside "
                               "and run this again)")
                  << std::endl;
    }
    return ToolStatus::fine;
}

#include "tiledRulesCommand.h"

#include "files/textFile.h"
#include "files/textHash.h"
#include "level/autoTileRules.h"
#include "outputPath.h"
#include "tiled/terrainTileset.h"
#include "tiled/tiledFile.h"
#include "tiled/tmxFormat.h"
#include "toolStatus.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
// A rules file lists a rule map or a few: anything longer is none Tiled's AutoMapping reads.
constexpr long long mostRulesListBytes = 1000 * 1000;
const char* const terrainLayer = "terrain"; // the one tile layer of the level tool's maps
// Tiled marks a rule's region with any tile; the sheet's first one will do. The sheet is the
// rule map's only tileset, so its first tile's global id is 1.
constexpr unsigned int regionMark = 1;

using Layer = std::vector<unsigned int>; // global tile ids, row by row; 0 is empty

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

    // Layers are matched to the level's by name: input_ and inputnot_ layers to read it by,
    // output_ to write to it. No comment before the map: Tiled's AutoMapping then finds no rules
    // in it.
    std::string text(const std::string& tilesetSource) const {
        MapToWrite map(width, height, TerrainSheet::tilePixels, TerrainSheet::tilePixels,
                       regionMark, tilesetSource);
        // The level's outside is open air, as it is to the auto-tiler.
        map.setMatchOutsideMap(true);
        map.addTileLayer("regions", regions);
        for (const Layer& layer : included) {
            map.addTileLayer(std::string("input_") + terrainLayer, layer);
        }
        for (const Layer& layer : excluded) {
            map.addTileLayer(std::string("inputnot_") + terrainLayer, layer);
        }
        map.addTileLayer(std::string("output_") + terrainLayer, output);
        return tmxText(map);
    }

private:
    size_t cellCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    size_t cellAt(int row, int column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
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

// Whether rules.txt is as this tool wrote it; a file changed since is the designer's.
bool asWrittenHere(const std::string& rulesText) {
    const size_t lineEnd = rulesText.find('\n');
    if (lineEnd == std::string::npos) {
        return false;
    }
    const std::string body = rulesText.substr(lineEnd + 1);
    return rulesText.compare(0, lineEnd + 1, rulesListHeader(body)) == 0;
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
// read; otherwise what it is, in one line. What is read is the file that will be replaced.
std::string readRulesList(const OutputFile& list, bool& exists, std::string& text) {
    const std::string& path = list.path();
    struct stat entry {};
    exists = ::stat(path.c_str(), &entry) == 0;
    if (!exists) {
        return errno == ENOENT ? std::string()
                               : path + ": cannot be looked at: " + std::strerror(errno);
    }
    if (!S_ISREG(entry.st_mode)) {
        return path + ": " +
               (S_ISDIR(entry.st_mode) ? "a folder" : "something else (a device or a pipe)") +
               " where Tiled looks for the rules file, so nothing was written; move it aside "
               "and run this again";
    }
    if (entry.st_size > mostRulesListBytes) {
        return path + ": its " + std::to_string(entry.st_size) + " bytes are more than the " +
               std::to_string(mostRulesListBytes) +
               " a rules file may take, so nothing was written; move it aside and run this again";
    }
    const int fd = list.openForReading();
    const auto unreadable = [&] {
        return path + ": cannot be read (" + std::strerror(errno) +
               "), so nothing was written; make it readable, or move it aside, and run this again";
    };
    if (fd < 0) {
        return unreadable();
    }
    const bool read = readOpenFile(fd, static_cast<size_t>(mostRulesListBytes), text);
    const std::string why = read ? std::string() : unreadable();
    ::close(fd);
    return why;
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
    // Every refusal is decided before either file is written, on the files that will be.
    const OutputFile ruleMap(mapPath), rulesList(rulesPath);
    bool exists = false;
    std::string rules;
    const std::string unreadable = readRulesList(rulesList, exists, rules);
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
    const std::string notRuleMap = whyNotOutput(ruleMap, OutputKind::tiledMap, {tilesetPath});
    if (!notRuleMap.empty()) {
        return unusableBecause(notRuleMap);
    }
    for (const OutputFile* file : {&ruleMap, &rulesList}) {
        const std::string unwritable = file->problem();
        if ((file == &ruleMap || writeRules) && !unwritable.empty()) {
            return unusableBecause(unwritable + "; nothing in " + folder + " was written");
        }
    }
    const std::string source = tilesetFile.lexically_relative(folderPath).string();
    std::string failure = ruleMap.replace(RuleMap(autoTileRules()).text(source));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    // Only a failure of the disk itself can stop this one now; the line then says what is new.
    failure = writeRules ? rulesList.replace(rulesListHeader(rulesListBody) + rulesListBody)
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

/*
 * Builds two JSON documents for Tiled, a project made afresh on each run and a session merged into
 * the one already on disk, and puts them in one folder. The project's commands carry absolute
 * paths, worked out from this executable's own path, the checker's and the folder's parent. The
 * session starts from what readToolFile gives back and only the keys set here are replaced, so
 * whatever else was kept there survives. Both targets are checked before either is written, and
 * the project goes first.
 */
#include "session/tiledProject.h"

#include "session/toolFile.h"
#include "tiled/tiledFile.h"
#include "toolStatus.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
const char* const projectName = "terrain.tiled-project";
const char* const sessionName = "terrain.tiled-session";
// Tiled's AutoMapping rules, relative to the project: --tiled-rules writes them beside it.
const char* const automappingRules = "rules.txt";
const char* const extensionsFolder = "extensions";
const char* const startName = "player start";
constexpr double firstZoom = 1.5; // one 16 px block of the map is 24 screen px
constexpr size_t longestSession = 1 << 20;

// Tiled puts %mapfile in quotes itself; every other argument is a path, quoted here. Disabled, so
// only the extension, which waits for it, ever runs one.
json command(const std::string& name, const std::string& program, const std::string& arguments,
             const std::string& folder) {
    return {{"name", name},           {"command", program},
            {"arguments", arguments}, {"workingDirectory", folder},
            {"shortcut", ""},         {"saveBeforeExecute", false},
            {"showOutput", true},     {"enabled", false}};
}

std::string quotedPath(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Adds the layer's offset, the box's corner and half its size: a box at x 100, 40 wide, in a layer
// offset by 16 is centred at 136. The first match in layer and object order wins; without one the
// caller leaves the session's views alone.
std::optional<json> centreOfStart(const std::string& mapPath) {
    const TiledMap map = readTiledMap(mapPath);
    for (const TiledObjectLayer& layer : map.objectLayers) {
        for (const TiledObject& box : layer.objects) {
            // Searching back from position 0 can match only there, so this tests a prefix: "player
            // start 2" counts, "old player start" does not.
            if (box.name.rfind(startName, 0) == 0) {
                return json{{"x", layer.offsetX + box.x + box.width / 2},
                            {"y", layer.offsetY + box.y + box.height / 2}};
            }
        }
    }
    return std::nullopt;
}
} // namespace

int writeTiledProject(const std::string& folderPath, const std::string& mapPath,
                      const std::string& checker, bool newView) {
    const fs::path folder = fs::absolute(folderPath).lexically_normal();
    const fs::path tool = fs::read_symlink("/proc/self/exe");
    // parent_path only cuts text, so the folder had to be normalised first: /b/x/../tiled gives
    // /b, not /b/x/...
    const fs::path build = folder.parent_path();
    const json project = {
        {"automappingRulesFile", automappingRules},
        {"commands",
         {command("Play this map", tool.string(),
                  "--play %mapfile " + quotedPath(build / "level-play"), folder.string()),
          command("Check this map", fs::absolute(checker).string(),
                  "--check %mapfile " + quotedPath(tool.parent_path()) + " " +
                      quotedPath(build / "level-check"),
                  folder.string())}},
        {"extensionsPath", extensionsFolder},
        {"folders", {"."}},
        {"objectTypesFile", ""},
        {"propertyTypes", json::array()},
    };
    const std::optional<std::string> kept =
        readToolFile((folder / sessionName).string(), longestSession);
    json session = kept ? json::parse(*kept, nullptr, false) : json::object();
    // Parsing without exceptions turns broken text into a discarded value, which is no object, so
    // a damaged session starts over as an empty one.
    if (!session.is_object()) {
        session = json::object();
    }
    const std::string name = fs::path(mapPath).filename().string();
    // Indexing a missing key inserts null, so one test covers both a missing entry and one of the
    // wrong type.
    if (!session["fileStates"].is_object()) {
        session["fileStates"] = json::object();
    }
    const std::optional<json> centre = centreOfStart(mapPath);
    if (centre && (newView || !session["fileStates"].contains(name))) {
        // Replaces this map's whole entry; the entries of other files stay.
        session["fileStates"][name] = {
            {"scale", firstZoom}, {"selectedLayer", 0}, {"viewCenter", *centre}};
    }
    session["activeFile"] = name;
    // The braces make an array of one name, where the bare name would make a string.
    session["openFiles"] = {name};
    session["project"] = projectName;
    session["recentFiles"] = {name};
    if (!session.contains("expandedProjectPaths")) {
        session["expandedProjectPaths"] = json::array();
    }
    // Both are asked before the first write, so a refusal of the session does not leave a new
    // project beside an old session.
    for (const char* file : {projectName, sessionName}) {
        const std::string why = whyNotToolFile((folder / file).string());
        if (!why.empty()) {
            return unusableBecause(why);
        }
    }
    std::string why = writeToolFile((folder / projectName).string(), project.dump(4) + "\n");
    if (why.empty()) {
        why = writeToolFile((folder / sessionName).string(), session.dump(4) + "\n");
    }
    return why.empty() ? ToolStatus::fine : unusableBecause(why);
}

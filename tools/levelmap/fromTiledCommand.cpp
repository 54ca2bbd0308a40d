#include "fromTiledCommand.h"

#include "level/levelWriter.h"
#include "reportCommand.h"
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

#include "glContext.h"

#include <iostream>
#include <sstream>

namespace {
// Empty when the report can run; otherwise why not, in the words the GL set-up prints.
std::string whyNoReport() {
    std::ostringstream said;
    std::streambuf* const standardError = std::cerr.rdbuf(said.rdbuf());
    const bool made = ensureGlContext() != nullptr;
    std::cerr.rdbuf(standardError);
    if (made) {
        return std::string();
    }
    std::string reason = said.str();
    while (!reason.empty() && reason.back() == '\n') {
        reason.pop_back();
    }
    return "no display to make the hidden GL context on for the report (" + reason + ")";
}
} // namespace

int levelFromTiled(const std::string& mapPath, const std::string& levelPath, float frameTime) {
    const LevelFile level = levelOfMap(mapPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    // The report runs after the write, so whatever would stop it is asked first: status 2 always
    // means the level was left as it was.
    const std::string noReport = whyNoReport();
    if (!noReport.empty()) {
        return unusableBecause(
            printable(mapPath + ": " + noReport + "; " + levelPath + " was left as it was"));
    }
    const std::string failure = replaceFile(levelPath, formatLevel(level.grid));
    if (!failure.empty()) {
        return unusableBecause(printable(failure));
    }
    return reportOnLevel(levelPath, std::string(), frameTime);
}

/*
 * Turns a map into a level file and ends with the report on it. The map is read first, the output
 * path, the report and the route file are then checked for reasons to refuse, and the single write
 * of the level comes after them all.
 */
#include "fromTiledCommand.h"

#include "level/levelWriter.h"
#include "outputPath.h"
#include "report/routeFile.h"
#include "reportCommand.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

#include <iostream>

int levelFromTiled(const std::string& mapPath, const std::string& levelPath,
                   const std::vector<float>& frameTimes,
                   const std::optional<std::string>& routePath) {
    const LevelOfMap read = levelAndObjectsOfMap(mapPath);
    const LevelFile& level = read.level;
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const OutputFile output(levelPath);
    const std::string notOutput = whyNotOutput(output, OutputKind::level, {mapPath});
    if (!notOutput.empty()) {
        return unusableBecause(notOutput);
    }
    // The report runs after the write, so whatever would stop it is asked first: status 2 always
    // means the level was left as it was.
    std::string noReport = whyReportCannotRun(levelPath, std::nullopt, routePath);
    // An objection to the report comes first; the route file is looked at only when there is none
    // and a route was asked for.
    noReport = noReport.empty() && routePath ? whyNotRouteFile(*routePath, {mapPath}) : noReport;
    if (!noReport.empty()) {
        return unusableBecause(mapPath + ": " + noReport + "; " + levelPath +
                               " was left as it was");
    }
    const std::string failure = output.replace(formatLevel(level.grid));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    // Held back until the write has succeeded, so a refusal is not mixed with it.
    if (!read.notice.empty()) {
        std::cerr << read.notice << std::endl;
    }
    return reportOnWrittenLevel(levelPath, frameTimes, routePath);
}

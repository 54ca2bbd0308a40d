#pragma once

#include <optional>
#include <string>
#include <vector>

// Writes the level a Tiled map holds, in the shipped file's layout, then prints the level's
// report (its searches stepping at frameTimes) and returns its status. Reading and writing need no
// display; the report does. A map that would lose or change the level, a level path that is the
// map or holds anything but a level (see outputPath.h), or a report that could not run or draw its
// picture (see whyReportCannotRun), is refused in one line, with the level file untouched; once the
// level is written the status is the report's, never 2.
// With routePath, the check's route is written there as well (see reportOnWrittenLevel); a route
// file that could not be written is refused with the rest, before the level is.
int levelFromTiled(const std::string& mapPath, const std::string& levelPath,
                   const std::vector<float>& frameTimes,
                   const std::optional<std::string>& routePath = std::nullopt);

#pragma once

#include <optional>
#include <string>
#include <vector>

// Prints the report on a level, each line as soon as it is decided, and, when mapPath is given,
// draws its map there; the play-through search runs at each of frameTimes. A failing report
// always draws the map, with where the search at the first frame time that failed went and where
// it got stuck, at mapPath or else at ../level-report/LEVEL-HASH.png beside bin/
// (HASH from the level's absolute path, so levels of one name in different folders keep their
// own pictures), and then prints "picture: ", the picture's absolute path, control characters
// escaped, and " (the search at 1/60 s frames)", naming the frame time it shows, on a line of its
// own. A picture that cannot be written is refused before the report
// runs, an empty path among them. Needs a display for the hidden GL context: the game's classes
// make GL objects. Returns the exit status.
// With routePath, the route the check kept (see routeFile.h) is written there too, through the
// tool's one atomic replace, whether the check passes or fails; it is refused with the picture,
// before the report runs.
int reportOnLevel(const std::string& levelPath, const std::optional<std::string>& mapPath,
                  const std::vector<float>& frameTimes,
                  const std::optional<std::string>& routePath = std::nullopt);

// The same, with the default picture, on a level a command has just written, after it asked
// whyReportCannotRun: a picture that cannot be written after all is named on the picture line as
// not written and the status stays the report's, and a report that cannot run after all says so
// with status 1; never 2, which would say that nothing was written.
// A route that cannot be written after all is named on a "route: not written: " line.
int reportOnWrittenLevel(const std::string& levelPath, const std::vector<float>& frameTimes,
                         const std::optional<std::string>& routePath = std::nullopt);

// Draws the tile legend from the terrain sheet; no GL.
int drawLegend(const std::string& path);

// Empty when the report on levelPath can run: the terrain sheet is read, the picture it may draw
// (at mapPath, or the default one) can be written, as a plain writable file or a new one in a
// folder that takes files, off the system's own filesystems such as /proc, neither the level nor
// the terrain sheet nor a file of another kind (see outputPath.h), and the hidden GL
// context is made. Otherwise why not, in one line. Nothing is made or changed to find out. A
// command that writes a level before its report asks this first.
// With routePath, the route file must be one that can be written too (see whyNotRouteFile).
std::string whyReportCannotRun(const std::string& levelPath,
                               const std::optional<std::string>& mapPath,
                               const std::optional<std::string>& routePath = std::nullopt);

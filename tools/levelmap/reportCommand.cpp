#include "reportCommand.h"

#include "files/oneLine.h"
#include "files/textHash.h"
#include "level/levelFile.h"
#include "outputPath.h"
#include "report/blockBuffersOff.h"
#include "report/levelPictures.h"
#include "report/levelReport.h"
#include "report/routeFile.h"
#include "sceneStart.h"
#include "toolStatus.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr size_t stemKept = 64; // bytes of the level's file name a default picture's name keeps
// Filesystems made of the kernel's own files, where a picture's temporary file cannot be made
// even when the permissions say it could: the write would fail only after a level was written.
constexpr long systemFilesystems[] = {PROC_SUPER_MAGIC,    SYSFS_MAGIC,        DEBUGFS_MAGIC,
                                      TRACEFS_MAGIC,       SECURITYFS_MAGIC,   CGROUP_SUPER_MAGIC,
                                      CGROUP2_SUPER_MAGIC, DEVPTS_SUPER_MAGIC, BPF_FS_MAGIC};

const char* const terrainSheet = "../art/terrain/dirt.png"; // where the game reads it, from bin/

Picture readSheet() {
    return Picture::load(terrainSheet);
}

const char* const reportPictures = "../level-report"; // beside the build's other working files
const char* const picturePrefix = "picture: ";
const char* const gamePrefix = "game: "; // a line the game's own classes printed

std::string sheetUnreadable() {
    return std::string("cannot read the terrain sheet ") + terrainSheet;
}

bool onSystemFilesystem(const fs::path& path) {
    struct statfs filesystem {};
    return ::statfs(path.c_str(), &filesystem) == 0 &&
           std::find(std::begin(systemFilesystems), std::end(systemFilesystems),
                     static_cast<long>(filesystem.f_type)) != std::end(systemFilesystems);
}

// Eight hex digits of the level's absolute path (FNV-1a), so that levels of one file name in
// different folders get pictures of their own, and the same level always the same one.
std::string pathHash(const fs::path& levelPath) {
    std::error_code noPath;
    fs::path absolute = fs::weakly_canonical(levelPath, noPath);
    if (noPath) {
        absolute = fs::absolute(levelPath).lexically_normal();
    }
    return textHash(absolute.string());
}

// A failing report with no picture asked for draws one named after the level file and its path.
fs::path picturePathFor(const std::string& levelPath, const std::optional<std::string>& mapPath) {
    if (mapPath) {
        return *mapPath;
    }
    const std::string stem = fs::path(levelPath).stem().string().substr(0, stemKept);
    return (fs::absolute(reportPictures) / (stem + "-" + pathHash(levelPath) + ".png"))
        .lexically_normal();
}

std::string cannotBecause(const fs::path& path, const std::string& why) {
    return path.string() + ": no picture can be written there (" + why + ")";
}

// Why the picture cannot be made in its folder, made where it is missing, or an empty text.
std::string cannotWriteInto(const fs::path& picture, const fs::path& folder) {
    fs::path existing = folder.empty() ? fs::path(".") : folder;
    std::error_code error;
    while (!fs::exists(existing, error) && !error && existing.has_relative_path()) {
        existing = existing.parent_path().empty() ? fs::path(".") : existing.parent_path();
    }
    // The kernel's own files first: there the permissions say nothing true about writing.
    if (!error && onSystemFilesystem(existing)) {
        return cannotBecause(picture,
                             existing.string() + " is on a filesystem of the system's own files");
    }
    if (!error && !fs::is_directory(existing, error) && !error) {
        return cannotBecause(picture, existing.string() + " is not a folder");
    }
    if (error || access(existing.c_str(), W_OK | X_OK) != 0) {
        return cannotBecause(picture, existing.string() + ": " +
                                          (error ? error.message() : std::strerror(errno)));
    }
    return "";
}

// Why the picture at path cannot be written, decided without making or changing anything, before
// the report writes anything. Empty when it can. A picture on the kernel's own files, or behind a
// link to nothing, is refused; folders missing on the way are made when it is written; a file
// there already is replaced only where the write itself would replace it.
std::string cannotWritePicture(const fs::path& path) {
    if (path.empty()) {
        return "an empty path names no picture";
    }
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0) {
        if (errno != ENOENT) {
            return cannotBecause(path, std::strerror(errno));
        }
        if (::lstat(path.c_str(), &entry) == 0) {
            return cannotBecause(path, "it is a link to no file");
        }
        return cannotWriteInto(path, path.parent_path());
    }
    if (onSystemFilesystem(path)) {
        return cannotBecause(path, "it is on a filesystem of the system's own files");
    }
    return OutputFile(path.string()).problem();
}

// Empty when the hidden GL context is made; otherwise why not, in the words the GL set-up says.
std::string whyNoGlContext() {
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

namespace {
// Why the route cannot be written at path, decided before anything is: the route file's own
// rules, then whatever stops the write itself.
std::string whyNotRoute(const std::string& path, const std::vector<std::string>& inputs) {
    const std::string notRoute = whyNotRouteFile(path, inputs);
    return notRoute.empty() ? OutputFile(path).problem() : notRoute;
}
} // namespace

std::string whyReportCannotRun(const std::string& levelPath,
                               const std::optional<std::string>& mapPath,
                               const std::optional<std::string>& routePath) {
    if (readSheet().empty()) {
        return sheetUnreadable();
    }
    const fs::path picture = picturePathFor(levelPath, mapPath);
    std::string noPlace = cannotWritePicture(picture);
    noPlace = noPlace.empty() ? whyNotOutput(OutputFile(picture.string()), OutputKind::picture,
                                             {levelPath, terrainSheet})
                              : noPlace;
    if (noPlace.empty() && routePath) {
        noPlace = whyNotRoute(*routePath, {levelPath, terrainSheet, picture.string()});
    }
    return noPlace.empty() ? whyNoGlContext() : noPlace;
}

int drawLegend(const std::string& path) {
    const Picture sheet = readSheet();
    if (sheet.empty()) {
        return unusableBecause(sheetUnreadable());
    }
    const OutputFile output(path);
    const std::string notOutput = whyNotOutput(output, OutputKind::picture, {terrainSheet});
    if (!notOutput.empty()) {
        return unusableBecause(notOutput);
    }
    const std::string failure = drawTileLegend(sheet).writePng(output);
    return failure.empty() ? ToolStatus::fine : unusableBecause(failure);
}

namespace {
// What a report or picture that fails after the checks before it makes of the run: a refusal
// when nothing else was written, or a note, with the report's status, when the level was.
enum class LateFailure { refuses, isNoted };

int reportWith(const std::string& levelPath, const std::optional<std::string>& mapPath,
               const std::optional<std::string>& routePath, const std::vector<float>& frameTimes,
               LateFailure late) {
    // On a level just written, a report that cannot run after all (the files changed under it)
    // leaves the level unchecked: that is not playable as far as anyone knows, and not a refusal.
    const auto cannotReport = [&](const std::string& why) {
        if (late == LateFailure::refuses) {
            return unusableBecause(why);
        }
        std::cerr << "levelmap: " << printable(why) << "; " << printable(levelPath)
                  << " was written, but the report on it cannot run" << std::endl;
        return ToolStatus::notPlayable;
    };
    const LevelFile level = readLevelFile(levelPath);
    if (!level.error.empty()) {
        return cannotReport(level.error);
    }
    const std::string cannotRun = whyReportCannotRun(levelPath, mapPath, routePath);
    if (!cannotRun.empty()) {
        return cannotReport(cannotRun);
    }
    const Picture sheet = readSheet();
    const fs::path picturePath = picturePathFor(levelPath, mapPath);
    // The game's own classes print on standard output, where the report goes; what they print
    // is kept apart and given as lines of the report's own, so a file they could not load is
    // told and the report's lines stay whole. The search builds its actors more than once, and
    // each time they load their sheets, so a line is told only the first time.
    std::ostream out(std::cout.rdbuf());
    std::set<std::string> told;
    const auto passOnWhatTheGameSaid = [&](const std::string& said) {
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            if (told.insert(line).second) {
                out << gamePrefix << printable(line) << std::endl;
            }
        }
    };
    std::unique_ptr<World> world;
    passOnWhatTheGameSaid(captureStdout([&] {
        const BlockBuffersOff noBlockBuffers;
        world = std::make_unique<World>(levelPath.c_str(), SceneStart::blockSize);
    }));
    LevelReport report;
    passOnWhatTheGameSaid(captureStdout([&] {
        report = checkLevel(level.grid, *world, frameTimes, [&](const ReportLine& line) {
            out << (line.holds ? "ok    " : "FAIL  ") << line.text << std::endl;
        });
    }));
    if (routePath) {
        // Checked again on the file held for the write: the check before the search named a path.
        const OutputFile route(*routePath);
        std::string unwritten = route.problem();
        unwritten =
            unwritten.empty()
                ? whyNotRouteFile(*routePath, {levelPath, terrainSheet, picturePath.string()})
                : unwritten;
        unwritten = unwritten.empty() ? route.replace(routeJson(report)) : unwritten;
        if (!unwritten.empty()) {
            if (late == LateFailure::refuses) {
                return unusableBecause(unwritten);
            }
            out << "route: not written: " << printable(unwritten) << std::endl;
        }
    }
    if (report.allHold() && !mapPath) {
        return ToolStatus::fine;
    }
    const Picture picture =
        report.allHold()
            ? drawMapWithStarts(level.grid, *world, sheet, report.route)
            : drawSearchMap(level.grid, *world, sheet, report.reached, report.stuck, report.route);
    std::error_code noFolder;
    fs::create_directories(picturePath.parent_path(), noFolder);
    // Checked again on the file held for the write: the check before the search named a path.
    const OutputFile output(picturePath.string());
    std::string failure = whyNotOutput(output, OutputKind::picture, {levelPath, terrainSheet});
    failure = failure.empty() ? picture.writePng(output) : failure;
    const int status = report.allHold() ? ToolStatus::fine : ToolStatus::notPlayable;
    if (!failure.empty()) {
        if (late == LateFailure::refuses) {
            return unusableBecause(failure);
        }
        out << picturePrefix << "not written: " << printable(failure) << std::endl;
        return status;
    }
    if (!report.allHold()) {
        out << picturePrefix << printable(fs::absolute(picturePath).lexically_normal().string())
            << " (the search at " << frameTimesText({report.pictureFrameTime}) << " frames)"
            << std::endl;
    }
    return status;
}
} // namespace

int reportOnLevel(const std::string& levelPath, const std::optional<std::string>& mapPath,
                  const std::vector<float>& frameTimes,
                  const std::optional<std::string>& routePath) {
    return reportWith(levelPath, mapPath, routePath, frameTimes, LateFailure::refuses);
}

int reportOnWrittenLevel(const std::string& levelPath, const std::vector<float>& frameTimes,
                         const std::optional<std::string>& routePath) {
    return reportWith(levelPath, std::nullopt, routePath, frameTimes, LateFailure::isNoted);
}

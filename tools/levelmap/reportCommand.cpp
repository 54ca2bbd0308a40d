#include "reportCommand.h"

#include "level/levelFile.h"
#include "report/blockBuffersOff.h"
#include "report/levelPictures.h"
#include "report/levelReport.h"
#include "sceneStart.h"
#include "toolStatus.h"

#include "glContext.h"
#include "stdoutCapture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const char* const terrainSheet = "../art/terrain/dirt.png"; // where the game reads it, from bin/

Picture readSheet() {
    return Picture::load(terrainSheet);
}

const char* const reportPictures = "../level-report"; // beside the build's other working files
const char* const picturePrefix = "picture: ";

std::string sheetUnreadable() {
    return std::string("cannot read the terrain sheet ") + terrainSheet;
}

// A failing report with no picture asked for draws one named after the level file.
fs::path picturePathFor(const std::string& levelPath, const std::string& mapPath) {
    if (!mapPath.empty()) {
        return mapPath;
    }
    return fs::path(reportPictures) / (fs::path(levelPath).stem().string() + ".png");
}

// Why a picture cannot be written into folder, made where it is missing, or an empty text.
std::string cannotWriteInto(const fs::path& folder) {
    fs::path existing = folder.empty() ? fs::path(".") : folder;
    std::error_code error;
    while (!fs::exists(existing, error) && !error && existing.has_relative_path()) {
        existing = existing.parent_path().empty() ? fs::path(".") : existing.parent_path();
    }
    if (error || access(existing.c_str(), W_OK | X_OK) != 0) {
        const std::string why = error ? error.message() : std::strerror(errno);
        return folder.string() + ": no picture can be written there (" + why + ")";
    }
    return "";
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

std::string whyReportCannotRun(const std::string& levelPath, const std::string& mapPath) {
    if (readSheet().empty()) {
        return sheetUnreadable();
    }
    const std::string noPlace = cannotWriteInto(picturePathFor(levelPath, mapPath).parent_path());
    return noPlace.empty() ? whyNoGlContext() : noPlace;
}

int drawLegend(const std::string& path) {
    const Picture sheet = readSheet();
    if (sheet.empty()) {
        return unusableBecause(sheetUnreadable());
    }
    const std::string failure = drawTileLegend(sheet).writePng(path);
    return failure.empty() ? ToolStatus::fine : unusableBecause(failure);
}

int reportOnLevel(const std::string& levelPath, const std::string& mapPath, float frameTime) {
    const LevelFile level = readLevelFile(levelPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const std::string cannotRun = whyReportCannotRun(levelPath, mapPath);
    if (!cannotRun.empty()) {
        return unusableBecause(cannotRun);
    }
    const Picture sheet = readSheet();
    const fs::path picturePath = picturePathFor(levelPath, mapPath);
    // The game's own classes say what they load on standard output; the report is all this says.
    std::unique_ptr<World> world;
    captureStdout([&] {
        const BlockBuffersOff noBlockBuffers;
        world = std::make_unique<World>(levelPath.c_str(), SceneStart::blockSize);
    });
    std::ostream out(std::cout.rdbuf());
    LevelReport report;
    captureStdout([&] {
        report = checkLevel(level.grid, *world, frameTime, [&](const ReportLine& line) {
            out << (line.holds ? "ok    " : "FAIL  ") << line.text << std::endl;
        });
    });
    if (report.allHold() && mapPath.empty()) {
        return ToolStatus::fine;
    }
    const Picture picture =
        report.allHold() ? drawMapWithStarts(level.grid, *world, sheet)
                         : drawSearchMap(level.grid, *world, sheet, report.reached, report.stuck);
    std::error_code noFolder;
    fs::create_directories(picturePath.parent_path(), noFolder);
    const std::string failure = picture.writePng(picturePath.string());
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    if (!report.allHold()) {
        out << picturePrefix << fs::absolute(picturePath).lexically_normal().string() << std::endl;
    }
    return report.allHold() ? ToolStatus::fine : ToolStatus::notPlayable;
}

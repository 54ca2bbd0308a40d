/*
 * Turns a level report's route into one line of JSON and decides whether a path may receive it.
 * The two halves share a format: the check recognises an existing route by top-level keys that the
 * writer puts there, so a route can replace an earlier one. Nothing here writes to disk; a caller
 * asks for the refusal text first and writes only when it is empty.
 */
#include "routeFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr std::uintmax_t largestRouteFile = 64u << 20; // bytes a file read as a route may hold

// A float as the shortest decimal that reads back as it: 0.016666668, not its double's digits.
double shortest(float value) {
    char digits[32];
    // to_chars adds no terminator, so the text ends at written.ptr. Widening the float directly
    // would print 1/60 as 0.01666666753590107.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    return std::strtod(std::string(digits, written.ptr).c_str(), nullptr);
}

nlohmann::json pointsOf(const std::vector<glm::vec2>& points) {
    nlohmann::json list = nlohmann::json::array();
    for (const glm::vec2& point : points) {
        list.push_back({shortest(point.x), shortest(point.y)});
    }
    return list;
}

// "1/60" for a rate of whole frames a second.
std::string rateName(float frameTime) {
    // Cuts the two characters of the unit, so "1/60 s" becomes "1/60".
    std::string text = frameTimesText({frameTime});
    return text.substr(0, text.size() - std::string(" s").size());
}

bool isRouteFile(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // An empty file counts as a route file, while one whose size can't be read does not.
    if (error || size == 0) {
        return !error;
    }
    if (size > largestRouteFile) {
        return false;
    }
    std::ifstream in(path);
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
    // fails the test below.
    const nlohmann::json held = nlohmann::json::parse(in, nullptr, false);
    // These keys must stay among those routeJson writes, or its own earlier output would be
    // refused.
    return held.is_object() && held.contains("legs") && held.contains("frameTime");
}
} // namespace

std::string routeJson(const LevelReport& report) {
    nlohmann::json legs = nlohmann::json::array();
    for (const RouteLeg& leg : report.route.legs) {
        legs.push_back({{"toward", leg.toward > 0 ? "right" : "left"},
                        {"path", pointsOf(leg.path)},
                        {"jumps", pointsOf(leg.jumps)},
                        {"runs", pointsOf(leg.runs)}});
    }
    // Stays null when the replay settled no near miss.
    nlohmann::json tightest = nullptr;
    if (report.route.tightest) {
        const TightestPlace& place = *report.route.tightest;
        tightest = {{"x", shortest(place.at.x)},
                    {"y", shortest(place.at.y)},
                    {"clearance", shortest(place.clearance)},
                    {"rate", rateName(report.routeRate)},
                    {"frameTime", shortest(report.routeFrameTime)}};
    }
    const nlohmann::json route = {{"frameTime", shortest(report.routeFrameTime)},
                                  {"rate", rateName(report.routeRate)},
                                  {"reachesEnds", report.route.reachesEnds},
                                  {"legs", legs},
                                  {"tightest", tightest}};
    return route.dump() + "\n";
}

std::string whyNotRouteFile(const std::string& path, const std::vector<std::string>& inputs) {
    const auto refused = [&](const std::string& why) {
        return path + ": no route can be written there (" + why + ")";
    };
    if (path.empty()) {
        return "an empty path names no route file";
    }
    struct stat entry {};
    // lstat looks at the link itself, so even a dangling link is refused; when nothing is there it
    // fails and the checks go on.
    if (::lstat(path.c_str(), &entry) == 0) {
        if (S_ISLNK(entry.st_mode)) {
            return refused("it is a symbolic link");
        }
        if (!S_ISREG(entry.st_mode)) {
            return refused("it is not a plain file");
        }
    }
    std::error_code error;
    const fs::path route = fs::weakly_canonical(path, error);
    for (const std::string& input : inputs) {
        std::error_code inputError;
        // Canonical paths match different spellings, even of files that don't exist yet;
        // equivalent also catches hard links, whose paths differ.
        if (fs::weakly_canonical(input, inputError) == route ||
            fs::equivalent(input, path, inputError)) {
            return refused("it is " + input + ", which the check reads");
        }
    }
    if (fs::exists(path, error) && !isRouteFile(path)) {
        return refused("it holds something other than a route");
    }
    return "";
}

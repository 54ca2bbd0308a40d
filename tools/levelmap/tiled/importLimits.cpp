#include "importLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Where whole numbers stop growing: past every limit above, far inside a long long.
constexpr long long pastEveryLimit = 1000LL * 1000 * 1000 * 1000 * 1000 * 1000;

std::string tiles(const MapNumber& width, const MapNumber& height) {
    return width.text + " x " + height.text + " tiles";
}
} // namespace

MapNumber numberFromText(const std::string& text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+')) {
        at = 1;
    }
    if (at == text.size()) {
        return {text, std::nullopt};
    }
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return {text, std::nullopt};
        }
        value = std::min(value * 10 + (text[at] - '0'), pastEveryLimit);
    }
    return {text, negative ? -value : value};
}

MapNumber numberFromDouble(const std::string& text, double value) {
    if (!std::isfinite(value) || std::trunc(value) != value) {
        return {text, std::nullopt};
    }
    const double limit = static_cast<double>(pastEveryLimit);
    return {text, static_cast<long long>(std::fmax(-limit, std::fmin(value, limit)))};
}

MapNumber numberFromInteger(const std::string& text, long long value) {
    return {text, std::max(-pastEveryLimit, std::min(value, pastEveryLimit))};
}

std::optional<long long> within(const MapNumber& number, long long lowest, long long highest) {
    if (!number.value || *number.value < lowest || *number.value > highest) {
        return std::nullopt;
    }
    return number.value;
}

std::string sizeProblem(const MapNumber& width, const MapNumber& height) {
    for (const MapNumber* side : {&width, &height}) {
        if (!side->value) {
            return "a map of " + tiles(width, height) + ": \"" + side->text +
                   "\" is not a whole number";
        }
    }
    if (*width.value <= 0 || *height.value <= 0) {
        return "a map of " + tiles(width, height) + ", which holds no level";
    }
    // Each side is at most the whole limit, so the product cannot overflow.
    if (*width.value > ImportLimits::mostTiles || *height.value > ImportLimits::mostTiles ||
        *width.value * *height.value > ImportLimits::mostTiles) {
        return "a map of " + tiles(width, height) + ", more than the " +
               std::to_string(ImportLimits::mostTiles) + " tiles a level may hold";
    }
    return std::string();
}

std::string placementProblem(const MapNumber& x, const MapNumber& y, const MapNumber& width,
                             const MapNumber& height, int mapWidth, int mapHeight) {
    if (width.value != mapWidth || height.value != mapHeight) {
        return "it is " + tiles(width, height) + ", not the map's " + std::to_string(mapWidth) +
               " x " + std::to_string(mapHeight);
    }
    if (x.value != 0 || y.value != 0) {
        return "it is placed at tile x " + x.text + ", y " + y.text + ", not at the map's corner";
    }
    return std::string();
}

std::string takeNumber(const char* field, const MapNumber& number, long long lowest,
                       long long highest, long long& value) {
    const std::optional<long long> taken = within(number, lowest, highest);
    if (!taken) {
        return std::string("\"") + field + "\" is \"" + number.text +
               "\", not a whole number from " + std::to_string(lowest) + " to " +
               std::to_string(highest);
    }
    value = *taken;
    return std::string();
}

std::string groupTooDeep(const std::string& name) {
    return "its group \"" + name + "\" lies within " + std::to_string(ImportLimits::deepestGroup) +
           " others, deeper than the import follows groups";
}

/*
 * Turns the numbers a map writes into checked values and words the refusals for what passes a
 * limit. A whole number first becomes a MapNumber, its text beside a value clamped to a bound past
 * every limit, or beside no value when it is not whole; sizeProblem, placementProblem and
 * takeNumber then judge the value and quote the text. Numbers with a fraction go a separate way,
 * as an optional double that takePixels bounds. These checks return an empty string for a pass,
 * and the two that take a value store it only then.
 */
#include "importLimits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Where whole numbers stop growing: past every limit above, far inside a long long.
constexpr long long pastEveryLimit = 1000LL * 1000 * 1000 * 1000 * 1000 * 1000;

// Shows the sides as the map wrote them, since a clamped value would be a number the file does not
// hold.
std::string tiles(const MapNumber& width, const MapNumber& height) {
    return excerpt(width.text) + " x " + excerpt(height.text) + " tiles";
}
} // namespace

MapNumber numberFromText(const std::string& text) {
    // A leading plus is taken as Tiled takes it; from_chars takes only a minus.
    const bool plus = text.size() > 1 && text[0] == '+' && text[1] >= '0' && text[1] <= '9';
    const char* const first = text.data() + (plus ? 1 : 0);
    const char* const last = text.data() + text.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character that is no digit, so "12.5" and "12px" end early and
    // have no value. This comes before the range check, so a huge number with junk after it is no
    // number either.
    if (end != last || first == last) {
        return {text, std::nullopt};
    }
    if (error == std::errc::result_out_of_range) {
        // An overflow leaves value at 0, so the sign has to come from the text.
        return {text, text[0] == '-' ? -pastEveryLimit : pastEveryLimit};
    }
    if (error != std::errc()) {
        return {text, std::nullopt};
    }
    return numberFromInteger(text, value);
}

std::optional<double> fractionFromText(const std::string& text) {
    // The plus is skipped only when no minus follows; otherwise "+-3" would be read as -3.
    const bool plus = text.size() > 1 && text[0] == '+' && text[1] != '-';
    const char* const first = text.data() + (plus ? 1 : 0);
    const char* const last = text.data() + text.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan", which only the last test turns away.
    if (error != std::errc() || end != last || first == last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

MapNumber numberFromDouble(const std::string& text, double value) {
    // 12.0 is whole and becomes 12; 12.5 has no value.
    if (!std::isfinite(value) || std::trunc(value) != value) {
        return {text, std::nullopt};
    }
    const double limit = static_cast<double>(pastEveryLimit);
    // Clamped while still a double, because converting one outside the range of long long is
    // undefined: 1e300 becomes pastEveryLimit.
    return {text, static_cast<long long>(std::fmax(-limit, std::fmin(value, limit)))};
}

MapNumber numberFromInteger(const std::string& text, long long value) {
    return {text, std::max(-pastEveryLimit, std::min(value, pastEveryLimit))};
}

// Both ends are included, and a number without a value fails just as one out of range does.
std::optional<long long> within(const MapNumber& number, long long lowest, long long highest) {
    if (!number.value || *number.value < lowest || *number.value > highest) {
        return std::nullopt;
    }
    return number.value;
}

std::string sizeProblem(const MapNumber& width, const MapNumber& height) {
    // Runs first, so that both sides have a value to dereference in the tests below.
    for (const MapNumber* side : {&width, &height}) {
        if (!side->value) {
            return "a map of " + tiles(width, height) + ": \"" + side->text +
                   "\" is not a whole number";
        }
    }
    // Negative sides must go before the product is taken: -5 x -5 would otherwise pass as 25
    // tiles.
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
    // An empty optional equals no int, so a size that is not a whole number is refused here too,
    // as a position is below.
    if (width.value != mapWidth || height.value != mapHeight) {
        return "it is " + tiles(width, height) + ", not the map's " + std::to_string(mapWidth) +
               " x " + std::to_string(mapHeight);
    }
    if (x.value != 0 || y.value != 0) {
        return "it is placed at tile x " + excerpt(x.text) + ", y " + excerpt(y.text) +
               ", not at the map's corner";
    }
    return std::string();
}

std::string takeNumber(const char* field, const MapNumber& number, long long lowest,
                       long long highest, long long& value) {
    const std::optional<long long> taken = within(number, lowest, highest);
    if (!taken) {
        return std::string("\"") + field + "\" is \"" + excerpt(number.text) +
               "\", not a whole number from " + std::to_string(lowest) + " to " +
               std::to_string(highest);
    }
    // Reached only by a number in range; after a refusal the caller's variable still holds what it
    // held before.
    value = *taken;
    return std::string();
}

std::string groupTooDeep(const std::string& name) {
    return "its group \"" + name + "\" lies within " + std::to_string(ImportLimits::deepestGroup) +
           " others, deeper than the import follows groups";
}

std::string nestedTooDeep() {
    return "it nests more than " + std::to_string(ImportLimits::deepestNesting) +
           " levels deep, deeper than any map Tiled writes";
}

std::string tooMany(long long limit, const char* what) {
    return "it holds more than " + std::to_string(limit) + " " + what +
           ", more than the import keeps of a map";
}

// Gives the name's length rather than the name, which keeps the refusal short.
std::string nameTooLong(const std::string& field, size_t bytes) {
    return "\"" + excerpt(field) + "\" is a name of " + std::to_string(bytes) +
           " bytes, more than the " + std::to_string(ImportLimits::longestName) +
           " the import keeps of one";
}

std::string textTooLong(const std::string& field, size_t characters) {
    return "its \"" + excerpt(field) + "\" is a text of " + std::to_string(characters) +
           " characters, more than the " + std::to_string(ImportLimits::longestText) +
           " the import reads of one";
}

std::string pastLayerTiles() {
    return "it is not unpacked: with the tile layers before it, it passes the " +
           std::to_string(ImportLimits::mostLayerTiles) + " tiles the import unpacks of a map";
}

std::string takePixels(const char* field, const std::string& written,
                       const std::optional<double>& value, double& pixels) {
    // The bound holds on both sides and includes its ends; a text that gave no number is refused
    // with the same words.
    if (!value || std::fabs(*value) > ImportLimits::farthestPixel) {
        char reach[32];
        // %g writes the limit as 1e+12, where std::to_string would give 1000000000000.000000.
        std::snprintf(reach, sizeof reach, "%g", ImportLimits::farthestPixel);
        return std::string("\"") + field + "\" is \"" + excerpt(written) +
               "\", not a number of px within " + reach + " of the map's corner";
    }
    pixels = *value;
    return std::string();
}

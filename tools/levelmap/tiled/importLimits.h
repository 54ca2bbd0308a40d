#pragma once

#include "level/oneLine.h"

#include <optional>
#include <string>

// How much of a map the import takes, and the checks every format shares on the numbers a map
// writes. Sizes are refused up front, before any layer is unpacked, so a map that claims more can
// never exhaust memory, and each refusal names its limit.
namespace ImportLimits {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr long long mostTiles = 1000 * 1000; // a level's width x height: what the report handles
constexpr int deepestGroup = 100;            // groups within groups; real maps nest a handful
// A map or tileset file. Tiled's widest form, one XML element a tile, takes about 20 bytes a tile.
constexpr long long mostFileBytes = 64 * mostTiles;
} // namespace ImportLimits

// A number as a map writes it: its text, for the refusal, and its value when it is a whole number.
// Values past anything the import takes are held as a value past every limit, never wrapped.
struct MapNumber {
    std::string text;
    std::optional<long long> value;
};

// Reads a whole number written in decimal ("12", "-3"), as Tiled writes its attributes.
MapNumber numberFromText(const std::string& text);

// Any JSON number: a whole one keeps its value, a fraction or an infinity has none.
MapNumber numberFromDouble(const std::string& text, double value);
MapNumber numberFromInteger(const std::string& text, long long value);

// Empty when the map's size is a level's; otherwise why not, as the end of a sentence.
std::string sizeProblem(const MapNumber& width, const MapNumber& height);

// Empty when a tile layer covers the map exactly, as the level's one layer must.
std::string placementProblem(const MapNumber& x, const MapNumber& y, const MapNumber& width,
                             const MapNumber& height, int mapWidth, int mapHeight);

// The value of a number that must lie within [lowest, highest], or empty.
std::optional<long long> within(const MapNumber& number, long long lowest, long long highest);

// Takes a number that must lie within [lowest, highest] into value. Empty when it does; otherwise
// why not, naming the field as the map does ("\"tilecount\" is \"-1\", not ...").
std::string takeNumber(const char* field, const MapNumber& number, long long lowest,
                       long long highest, long long& value);

// Why a group is not followed: it lies deeper than ImportLimits::deepestGroup.
std::string groupTooDeep(const std::string& name);

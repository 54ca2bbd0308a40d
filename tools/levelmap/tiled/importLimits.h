#pragma once

#include "files/oneLine.h"

#include <optional>
#include <string>

// How much of a map the import takes, and the checks every format shares on the numbers a map
// writes. Sizes are refused up front, before any layer is unpacked, so a map that claims more can
// never exhaust memory, and each refusal names its limit.
namespace ImportLimits {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr long long mostTiles = 1000 * 1000; // a level's width x height: what the report handles
constexpr int deepestGroup = 100;            // groups within groups; real maps nest a handful
// A map file. Tiled's widest form, one XML element a tile, takes about 20 bytes a tile. A file
// past it is refused from its size alone, before a byte of it is read.
constexpr long long mostFileBytes = 64 * mostTiles;
// A tileset file: the terrain sheet's is 1 KB; even a property on each of its tiles stays far
// below this.
constexpr long long mostTilesetBytes = 4 * 1000 * 1000;
// Objects and arrays within each other (JSON), elements within elements (XML). Groups nested
// deepestGroup deep take 2 levels each in JSON and 1 in XML, and Tiled adds a handful of its own;
// libxml2 stops at 256 by itself. Decided before the file is parsed, so no parser recursion can
// run the stack out.
constexpr int deepestNesting = 250;
// XML elements: a map in Tiled's widest form holds one a tile and a few more. A parsed element
// costs about a hundred bytes, so this bounds the reader's memory before it parses.
constexpr long long mostElements = 2 * mostTiles;
// One text a map holds (a layer's CSV or base64 data; any JSON string, kept or passed over; an
// XML element's text): the largest level's CSV data takes about 12 characters a tile.
constexpr long long longestText = 16 * mostTiles;
// Tiles the import unpacks from all of a map's tile layers together: a compressed layer of the
// largest level takes a few KB of the file and 4 MB unpacked, so without this a map of thousands
// of them would unpack to gigabytes. The level is one layer; this leaves room for many more.
constexpr long long mostLayerTiles = 16 * mostTiles;
// XML as libxml2 reads it. libxml2 2.9 checks a tag's attributes for duplicates in time
// quadratic in their number, before the import sees any, so the attributes of a tag are counted
// before libxml2 is handed its end: Tiled writes a dozen at most. The file goes to libxml2
// xmlChunkBytes at a time, so a tag no longer than that is parsed unchecked, holding at most a
// sixth as many attributes. libxml2 parses a piece of markup only once it holds all of it: a
// start tag may run to longestTag bytes (Tiled's longest, a polygon's points or a property's
// value, take a few hundred), any other piece (a comment, processing instruction or DOCTYPE) to
// longestMarkup.
constexpr int mostAttributes = 100;
constexpr long long xmlChunkBytes = 1024;
constexpr long long longestTag = 16 * 1024;
constexpr long long longestMarkup = 64 * 1024;
// What a map keeps of its own, the same for either format and for the export. A level of the
// largest size is one tile layer, one tileset and a few markers as Tiled writes it; a designer's
// map adds a few reference layers and objects of its own. Each kept object costs the reader up to
// a kept name and a hundred bytes, so together they hold some 50 MB at most.
constexpr long long mostLayers = 1000; // tile and object layers, and groups, all together
constexpr long long mostObjects = 10 * 1000;
constexpr long long mostTilesets = 16; // each external one a file read of mostTilesetBytes
// A name the import keeps (a layer's, an object's, a tileset's or its file's path): the longest
// path Linux takes, far past any name typed into Tiled.
constexpr long long longestName = 4096;
// A number as written, kept or passed over: Tiled writes some twenty characters at most.
constexpr long long longestNumber = 1024;
// Namespace declarations in scope at once. Tiled writes none; libxml2 2.9 looks each element's
// namespace up through every one in scope, so a few thousand cost seconds.
constexpr int mostNamespaces = 8;
// A level file: the largest level in the shipped layout takes 3 bytes a tile; this leaves room
// for wide spacing and line ends of any kind.
constexpr long long mostLevelBytes = 16 * mostTiles;
// An object's position or size in map px: far past the largest level, far inside a double's
// whole numbers.
constexpr double farthestPixel = 1e12;
} // namespace ImportLimits

// A number as a map writes it: its text, for the refusal, and its value when it is a whole number.
// Values past anything the import takes are held as a value past every limit, never wrapped.
struct MapNumber {
    std::string text;
    std::optional<long long> value;
};

// Reads a whole number written in decimal ("12", "-3"), as Tiled writes its attributes.
MapNumber numberFromText(const std::string& text);

// Reads a number with or without a fraction ("12", "-3.5", "1e3"), as Tiled writes an object's
// position; empty when the text is no finite number.
std::optional<double> fractionFromText(const std::string& text);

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

// Takes an object's position or size, read as value from its text written, into pixels. Empty
// when it lies within ImportLimits::farthestPixel; otherwise why not, naming the field.
std::string takePixels(const char* field, const std::string& written,
                       const std::optional<double>& value, double& pixels);

// Why a file is not parsed: it nests deeper than ImportLimits::deepestNesting.
std::string nestedTooDeep();

// Why a map is not read: it holds more than limit parts of a kind ("layers").
std::string tooMany(long long limit, const char* what);

// Why a map is not read: the name it keeps in field is longer than ImportLimits::longestName, as
// the end of a sentence that says whose field it is ("its layer's ").
std::string nameTooLong(const std::string& field, size_t bytes);

// Why a map is not read: its field holds a text longer than ImportLimits::longestText.
std::string textTooLong(const std::string& field, size_t characters);

// Why a tile layer's data is not unpacked: the layers before it reached
// ImportLimits::mostLayerTiles.
std::string pastLayerTiles();

// Why a group is not followed: it lies deeper than ImportLimits::deepestGroup.
std::string groupTooDeep(const std::string& name);

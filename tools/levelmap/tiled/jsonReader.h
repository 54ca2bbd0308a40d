#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Parses Tiled's JSON through the library's event interface, which keeps its own stack of open
// values on the heap, and builds the tree only while it stays within ImportLimits::deepestNesting:
// a file nested deeper is refused as soon as the reader gets there, before the tree grows deep
// enough for anything that walks it to run the stack out. A whole number too large for 64 bits,
// which the library would silently take as an approximate fraction, is refused quoting it as
// written, and so is a number past a double's range.
// Empty, with the tree in root, when the text is such JSON; otherwise why not, as the end of a
// sentence ("not well-formed JSON (line 1, column 9: ...)").
std::string readJson(const std::string& text, nlohmann::ordered_json& root);

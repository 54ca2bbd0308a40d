#pragma once

#include <string>

// A look at an XML file's shape before libxml2 builds its tree: one pass, no recursion, so a file
// nested past any limit or holding more elements than a map could is refused in one line before
// it costs stack or memory. Comments, CDATA, processing instructions, declarations and quoted
// attribute values are stepped over whole, so a '<' or '>' within them counts for nothing.
// Empty when the file is within ImportLimits' nesting and element limits; otherwise why not, as
// the end of a sentence. Malformed markup is left for the parser to name.
std::string xmlShapeProblem(const std::string& text);

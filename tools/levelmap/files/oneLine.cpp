/*
 * Makes text fit for a one-line message: one function escapes control bytes, the other shortens
 * long values, and neither calls the other.
 */
#include "oneLine.h"

#include <cstdio>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr size_t longestExcerpt = 40; // characters of a quoted value kept whole
} // namespace

std::string printable(const std::string& text) {
    std::string line;
    for (const char c : text) {
        // Where plain char is signed, a UTF-8 byte such as 0xc3 would be negative and pass for a
        // control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Four characters and the closing NUL: byte 0x1b becomes \x1b.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}

std::string excerpt(const std::string& text) {
    if (text.size() <= longestExcerpt) {
        return text;
    }
    return text.substr(0, longestExcerpt) + "... (" + std::to_string(text.size()) + " characters)";
}

#pragma once

#include <string>

// Eight hex digits of a text (32-bit FNV-1a): the same text always gives the same digits, and
// a change of one byte almost always other ones. Names files apart and tells a file the tool
// wrote from one changed since; no defence against anyone who means to forge it.
std::string textHash(const std::string& text);

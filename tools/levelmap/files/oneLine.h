#pragma once

#include <string>

// Text for the one line a refusal is: control characters (a newline in a layer's name or a file's
// path, say) are written as escapes, so the line never breaks. Printable text stays as it is, so
// escaping twice changes nothing.
std::string printable(const std::string& text);

// A value quoted from a file in a refusal, such as a number of a million digits: past a few dozen
// characters it is cut, saying how long it was, so no quote makes the line longer than a screen.
std::string excerpt(const std::string& text);

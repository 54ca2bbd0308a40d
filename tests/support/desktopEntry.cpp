/*
 * Reads a desktop entry in two stages. The constructor stores the main group's keys with their
 * string escapes undone, and command() splits the stored Exec value into arguments by its quoting.
 * The order matters for backslashes: a quoted \\$ in the file is stored as \$ and comes out of the
 * split as a plain $.
 */
#include "support/desktopEntry.h"

#include <fstream>

namespace {
const char* const mainGroup = "[Desktop Entry]";
// Inside a quoted argument a backslash makes these four characters plain.
const std::string quotedEscapes = "\"`$\\";

std::string unescaped(const std::string& raw) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        const char next = raw[++i];
        switch (next) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            text += next;
        }
    }
    return text;
}
} // namespace

DesktopEntry::DesktopEntry(const std::filesystem::path& file) {
    std::ifstream in(file);
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            // Any other group header turns the reading off, so a key of the same name there cannot
            // replace the main group's. Within the main group the last of repeated keys wins.
            inMainGroup = line == mainGroup;
            continue;
        }
        const size_t equals = line.find('=');
        if (inMainGroup && equals != std::string::npos && line[0] != '#') {
            values[line.substr(0, equals)] = unescaped(line.substr(equals + 1));
        }
    }
}

std::string DesktopEntry::value(const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

std::vector<std::string> DesktopEntry::command() const {
    const std::string exec = value("Exec");
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Tested before the quotes, so %% becomes % inside and outside them. Other % codes, such
        // as %f, stay in the argument as written.
        if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            argument += exec[++i];
            inArgument = true;
        } else if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       quotedEscapes.find(exec[i + 1]) != std::string::npos) {
                argument += exec[++i];
            } else {
                argument += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) {
                arguments.push_back(argument);
                argument.clear();
                inArgument = false;
            }
        } else if (c == '"') {
            // A quote starts an argument even when nothing follows, so "" gives an empty one, and
            // it joins its neighbours: a"b c"d is the single argument ab cd.
            quoted = inArgument = true;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (quoted) {
        return {};
    }
    if (inArgument) {
        arguments.push_back(argument);
    }
    return arguments;
}

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The keys of a desktop entry file's [Desktop Entry] group, read the way a menu reads them.
class DesktopEntry {
public:
    explicit DesktopEntry(const std::filesystem::path& file);

    // The key's value with the string escapes (\s, \n, \t, \r, \\) undone; empty when missing.
    std::string value(const std::string& key) const;
    // Exec split into the program and its arguments: quotes removed, the escapes inside them and
    // %% undone. Empty when it does not split, such as on a quote left open.
    std::vector<std::string> command() const;

private:
    std::map<std::string, std::string> values;
};

#pragma once

#include <optional>
#include <string>

// The files the editing loop keeps (locks, logs, the project, what the check said, copies of the
// level and the map) are the loop's own. Each is put in place by OutputFile, whole or not at
// all; a symbolic link found at its path, which the loop never makes there, is taken away and
// never followed, so nothing outside is written. Returns an empty string, or one line saying why
// the file was left as it was.
std::string writeToolFile(const std::string& path, const std::string& text);

// Empty when writeToolFile could put a file at path as far as can be told without writing;
// otherwise the one line it would give.
std::string whyNotToolFile(const std::string& path);

// A small file of the loop's own, read without following a link at its path and at most limit
// bytes of it: nothing when it is not a plain file or is longer.
std::optional<std::string> readToolFile(const std::string& path, size_t limit);

// levelmap --write FILE: standard input, whole, put at FILE as writeToolFile puts it. Exits 0,
// or 2 with one line on standard error.
int writeStandardInput(const std::string& path);

#pragma once

#include <string>

// Empty when text holds the whole file at path; otherwise why it cannot be read, as the end of a
// sentence ("no such file", "a folder, not a file"). Only a plain file is read: a pipe or a
// device is refused by what it is. A file past mostBytes is refused from its size, before any of
// it is read, naming what the limit is for ("a map of the largest level takes"); what is read
// stops there too, should the file grow meanwhile. The file system is asked only through calls
// that report, never throw: a loop of links or a name too long is an answer.
std::string readTextFile(const std::string& path, long long mostBytes, const char* what,
                         std::string& text);

// Up to mostBytes of what an open file holds from where it stands, in text; false, with errno
// set, when a read fails. The caller keeps the file and closes it.
bool readOpenFile(int fd, size_t mostBytes, std::string& text);

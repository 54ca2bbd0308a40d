#pragma once

#include "world.h"

#include <string>

// A grid in the shipped level's layout: codes separated by one space, every row ended by a line
// feed. Reading the result back with the game's parser gives the same grid.
std::string formatLevel(const TileGrid& grid);

// Puts text in place of path's contents through a temporary file in the same folder and a
// rename, so that a failure at any point (a full disk, a killed process) leaves either the old
// file whole or the new one whole, never a mix, and nothing beside it. A file that is replaced
// keeps its permissions; a symbolic link is written through to the file it names; a read-only
// file, or anything but a plain file, is refused. Returns an empty string, or one line saying why
// the file was left as it was.
std::string replaceFile(const std::string& path, const std::string& text);

// Empty when replaceFile could put a file at path as far as can be told without writing: the
// checks it makes first, and a folder that lets a new file be made. Otherwise the one line it
// would give. A command that writes more than one file asks this of each before writing any.
std::string whyNotReplaceable(const std::string& path);

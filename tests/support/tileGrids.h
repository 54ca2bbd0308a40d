#pragma once

#include "world.h"

#include <string>
#include <vector>

// Tile grids as the level tests draw them: codes separated by spaces, "." for empty space.

// The codes of one drawn row.
std::vector<unsigned int> codesIn(const std::string& text);

// The grid drawn row under row, each code right-aligned in four characters after a line feed,
// so that a failing comparison shows the two pictures one above the other.
std::string drawnGrid(const TileGrid& grid);

#pragma once

#include "world.h"

#include <string>

// A grid in the shipped level's layout: codes separated by one space, every row ended by a line
// feed. Reading the result back with the game's parser gives the same grid.
std::string formatLevel(const TileGrid& grid);

#pragma once

#include <cstddef>
#include <string>

// Flat test levels of an exact block count, shaped like the shipped level's ground: empty sky
// down to the row the player lands on, then solid rows (grass on top, dirt below) as wide as
// needed, the last row filled from the left as far as the count reaches. The player, who
// starts over column 28, always lands on the top row; nothing else varies with the count, so a
// frame differs between levels only by how many blocks it walks through.
struct GeneratedLevelShape {
    std::size_t columns;  // codes on every line
    std::size_t fullRows; // solid rows
    std::size_t lastRow;  // blocks in the partly filled row under them, 0 if none
    std::size_t lines;    // lines in the file
};

GeneratedLevelShape generatedLevelShape(std::size_t blocks);

// The terrain file for that many blocks, in the game's tile-code format.
std::string generateLevel(std::size_t blocks);

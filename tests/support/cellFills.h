#pragma once

// Levels drawn as rectangles of one code over empty space, for the tests of the level check.
#include <string>
#include <vector>

// Rows and columns from 0, both ends included; a later fill covers an earlier one, code 0 digs.
struct CellFill {
    int firstRow, lastRow, firstColumn, lastColumn;
    unsigned int code;
};

// The lines of a level file of rows x columns with fills painted in order.
std::vector<std::string> filledLevel(int rows, int columns, const std::vector<CellFill>& fills);

// Writes the lines to path, each ended by a line feed.
void writeLevelLines(const std::string& path, const std::vector<std::string>& lines);

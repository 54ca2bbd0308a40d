/*
 * Paints rectangles of codes onto a zeroed grid and turns each row into a line of space-separated
 * numbers, which can then be written out as a level file.
 */
#include "support/cellFills.h"

#include <fstream>

std::vector<std::string> filledLevel(int rows, int columns, const std::vector<CellFill>& fills) {
    // Fills index this grid directly and nothing clips them, so each must lie within rows x
    // columns.
    std::vector<std::vector<unsigned int>> grid(
        static_cast<size_t>(rows), std::vector<unsigned int>(static_cast<size_t>(columns), 0));
    for (const CellFill& fill : fills) {
        for (int row = fill.firstRow; row <= fill.lastRow; ++row) {
            for (int column = fill.firstColumn; column <= fill.lastColumn; ++column) {
                grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = fill.code;
            }
        }
    }
    std::vector<std::string> lines;
    for (const std::vector<unsigned int>& row : grid) {
        std::string line;
        for (const unsigned int code : row) {
            // The line is empty only before its first code, so 0, 12, 0 gives "0 12 0".
            line += (line.empty() ? "" : " ") + std::to_string(code);
        }
        lines.push_back(line);
    }
    return lines;
}

void writeLevelLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) {
        out << line << "\n";
    }
}

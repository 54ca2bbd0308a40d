/*
 * Builds the text row by row; a row without codes still gives its line feed, keeping later rows in
 * place.
 */
#include "levelWriter.h"

std::string formatLevel(const TileGrid& grid) {
    std::string text;
    for (const std::vector<unsigned int>& row : grid) {
        for (size_t column = 0; column < row.size(); ++column) {
            if (column > 0) {
                text += ' ';
            }
            text += std::to_string(row[column]);
        }
        text += '\n';
    }
    return text;
}

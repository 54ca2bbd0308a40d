/*
 * Converts between drawn rows and tile codes, with "." standing for 0 in both directions.
 */
#include "support/tileGrids.h"

#include <cstdio>
#include <sstream>

std::vector<unsigned int> codesIn(const std::string& text) {
    std::istringstream in(text);
    std::vector<unsigned int> codes;
    for (std::string word; in >> word;) {
        // stoul throws on a word that does not start with a number, so a mistyped grid ends the
        // test.
        codes.push_back(word == "." ? 0u : static_cast<unsigned int>(std::stoul(word)));
    }
    return codes;
}

std::string drawnGrid(const TileGrid& grid) {
    std::string text = "\n";
    for (const std::vector<unsigned int>& row : grid) {
        for (unsigned int code : row) {
            char cell[16];
            // Four is a minimum width: 17 becomes "  17", while a five-digit code widens its row.
            std::snprintf(cell, sizeof cell, "%4s", code == 0 ? "." : std::to_string(code).c_str());
            text += cell;
        }
        text += '\n';
    }
    return text;
}

#pragma once

#include <vector>

// The auto-tiler's rules as patterns of a block and its eight neighbours, each giving the block in
// the middle its look: the form an editor that tiles by matching neighbours takes them in. They
// are read off autoTile itself, over every neighbourhood its families can make, so the two cannot
// disagree. No two patterns match the same neighbourhood, and a look keeps its block's family, so
// they may be applied in any order, each over blocks that earlier ones have rewritten already.
struct CellCondition {
    int row, column;                 // from the block: -1, 0 or 1 each; 0, 0 is the block
    std::vector<unsigned int> codes; // the cell is painted with one of these
    bool anyBut; // instead, anything but these: other codes, empty space and the outside
};

struct AutoTileRule {
    std::vector<CellCondition> cells; // the block first, then the neighbours that matter to it
    unsigned int look;
};

std::vector<AutoTileRule> autoTileRules();

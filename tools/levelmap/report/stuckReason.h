#pragma once

#include "collision/c2.h"
#include "levelCells.h"
#include "levelGeometry.h"

#include <string>

// "line 46, column 41": a cell of the grid counted from 1, as an editor counts lines.
std::string cellName(int row, int column);

// Why a player whose box is body cannot get on toward the end in direction (+1 right, -1 left),
// read off the cells just ahead of it: "a ceiling ... too low for the box", "a step ... higher
// than a jump" or "a gap ... wider than a running jump", each naming its cells. A step that is
// the far side of a pit too wide to jump reads as the gap. Empty when the cells show none of
// these.
std::string whyStuck(const LevelCells& cells, const c2AABB& body, int direction, JumpReach reach);

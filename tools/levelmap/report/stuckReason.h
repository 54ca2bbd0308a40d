#pragma once

#include "collision/c2.h"
#include "levelCells.h"
#include "levelGeometry.h"
#include "reachedRegion.h"

#include <string>

// Why a player whose box is body cannot get on toward the end in direction (+1 right, -1 left),
// read off the cells ahead of it as far as a walk, the jumps onto steps and the running jumps
// across gaps take it: "a ceiling ... too low for the box" (over the way, or over the jump onto
// a step, as a ledge over a step is), "a step ... higher than a jump" or "a gap ... wider than a
// running jump", each naming its cells as cellName does. A step that is the far side of a pit too
// wide to jump reads as the gap; seen from the bottom of a narrower pit, a step is measured from
// the pit's near side. A ceiling over a gap on the way, too low for a running jump's arc, is the
// reason when nothing further on is. Empty when the cells show none of these. With reached, the
// near side a jump across a pit would start from is only ever a place the search's box got to.
std::string whyStuck(const LevelCells& cells, const c2AABB& body, int direction, JumpReach reach,
                     const ReachedRegion* reached = nullptr);

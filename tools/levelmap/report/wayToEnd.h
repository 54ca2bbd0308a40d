#pragma once

#include "collision/c2.h"
#include "levelCells.h"
#include "levelGeometry.h"

#include <vector>

// How far a player still is from an end of the level, the long way round: along the places one
// can stand, from each to those a jump could reach, as the cells lay them out. It asks less of a
// jump than the game gives (a rise a little past the jump's height, the reach it is given, a
// fall's reach growing with its drop; walls only stop it where they fill the
// whole height a jump could pass at), so a place it calls cut off is cut off: a pit's floor below
// walls higher than a jump is no nearer the end for lying under it.
class WayToEnd {
public:
    // The end in direction (+1 right, -1 left), counted as reached once the box's outer face is
    // within endReach px of the level's outer block face there (endFace, world px). The reach's
    // running jump is the furthest the box may be carried between two places, px.
    WayToEnd(const LevelCells& cells, JumpReach reach, float endFace, float endReach,
             int direction);

    // World px still to go for a box standing on a block top, or in the air able to rise by rise
    // px more (what its upward speed carries it); unreachable() when no place it can get to leads
    // to the end.
    float distance(const c2AABB& body, bool standing, float rise) const;
    static float unreachable();

    // Where no way leads from the box at start to the end, aims at the place the start's way gets
    // nearest the end instead (in direction), so that a search ends up as far on as the player
    // can get, where what stops it is; false when the start stands on no place.
    bool aimShortOfTheEnd(const c2AABB& start, int direction);

private:
    struct Place {
        int row, column; // the open cell the feet stand in
        float toGo;      // px along the way to the end
    };
    // Whether a box in column from with its feet at feet, able to rise by rise, may get to place.
    bool mayGetTo(int from, float feet, float rise, const Place& place) const;
    // The least way from each place to one of goals (indices into places).
    void wayTo(const std::vector<int>& goals);
    // Whether every cell of column from row first to row last is solid.
    bool filled(int column, int first, int last) const;

    const LevelCells& cells;
    JumpReach jump;
    int reachColumns; // columns a running jump may carry the box, either way
    std::vector<Place> places;
    std::vector<std::vector<int>> byColumn;   // indices into places, per column
    std::vector<std::vector<int>> solidAbove; // per column, solid cells in the rows above each row
};

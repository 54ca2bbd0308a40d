#pragma once

#include "level/levelShift.h"
#include "world.h"

#include <optional>

// Whether the player has room where the game starts it in a level: its collision box, at the
// game's own start, against the blocks as the world lays them. The collision pass pushes a box
// that overlaps a block out along the shorter way, which from inside the ground or under a ledge
// can be down through the level: a start inside a block is no start (the report's ground line
// says the same).

// The block the box overlaps nearest the feet: from the feet's row up, and along each row from
// the feet's column outward; none when the box stands clear (touching a face is standing, not
// overlapping).
std::optional<LevelCell> blockInThePlayersWay(const TileGrid& grid);

#pragma once

// The four faces of a terrain block, as bits. A face the block shares with a neighbouring block of
// the level is buried inside the terrain: it is no floor, ceiling or wall, and no actor is ever
// pushed out through it.
namespace BlockFace {
enum : unsigned int {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 4,
    Right = 8,
};
} // namespace BlockFace

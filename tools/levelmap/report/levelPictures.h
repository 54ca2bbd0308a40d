#pragma once

#include "picture.h"
#include "reachSearch.h"
#include "reachedRegion.h"
#include "routeReplay.h"
#include "world.h"

#include <vector>

// Pictures of levels, drawn from the terrain sheet on the CPU.

// Px of the map per grid cell: the whole shipped level, 210 x 76 cells, fits a README page.
constexpr int mapCellPixels = 8;

// The game's clear colour, (0.35, 0.7, 1.0), in 8 bits.
Rgba skyColour();

// A rectangle outlined on the map, in grid cells (fractions allowed).
struct MapMark {
    float column, row, columns, rows;
    Rgba colour;
};

// Every non-zero code as its sheet cell shrunk to mapCellPixels, over the sky; then the marks.
// The sheet is the game's 10 x 10 terrain sheet, whose cells are a whole multiple of
// mapCellPixels wide.
Picture drawLevelMap(const TileGrid& grid, const Picture& sheet, const std::vector<MapMark>& marks);

// The map of the level that world was built from (grid is the same file), with the route the
// check kept drawn on it (the path of the box's feet, a square where each jump and each run
// starts), and the sprite rectangles of the game's player start outlined in yellow and of its
// enemy start in red.
Picture drawMapWithStarts(const TileGrid& grid, const World& world, const Picture& sheet,
                          const ReplayedRoute& route = ReplayedRoute());

// That map with the cells the play-through search's box covered tinted, and the player's box
// where the search got stuck, when it did, outlined in the stuck colour.
Picture drawSearchMap(const TileGrid& grid, const World& world, const Picture& sheet,
                      const ReachedRegion& reached, const StuckPlace& stuck,
                      const ReplayedRoute& route = ReplayedRoute());
// What the search map marks with: the reached cells' tint and the stuck box's outline.
Rgba reachedTint();
Rgba stuckMarkColour();
// What the route is drawn with: its line, and the squares at jump and run starts.
Rgba routeLineColour();
Rgba jumpMarkColour();
Rgba runMarkColour();

// Each code the sheet has a tile for, at the size the game draws it, with its number under it;
// one line per ten codes, each code in the column of its last digit.
Picture drawTileLegend(const Picture& sheet);

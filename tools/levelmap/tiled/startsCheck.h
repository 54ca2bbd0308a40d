#pragma once

#include "tiledMap.h"

#include <string>
#include <vector>

// The player's and the enemy's starts are fixed in the game, and the export marks them on a locked
// object layer. Tiled moves those markers with the terrain (Map > Resize Map with an offset), and a
// designer may drag them: either way the map no longer shows where the game starts.
// Empty when every marker of the layer that bears an expected box's name stands where that box
// is (a map may lose markers, or the whole layer); otherwise one line saying how far they moved,
// in blocks in Tiled's x, y, and how to put them right.
std::string startsMoved(const TiledObjectLayer& starts, const std::vector<MapBox>& expected);

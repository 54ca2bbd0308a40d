#pragma once

#include "tiledMap.h"

#include <string>
#include <vector>

// The player's and the enemy's starts are fixed in the game, and the export marks them on a locked
// object layer. Tiled moves those markers with the terrain (Map > Resize Map with an offset), and a
// designer may drag, resize, turn or rename them, offset their layer, or add a second such layer:
// any of these and the map no longer shows where the game starts.
// Empty when the map has no layer of that name, or one whose markers each stand, by name, where
// its box is, as Tiled draws them (the layer's offsets counted), with the box's size and no turn;
// a map may lose markers, or the whole layer, and their lock and visibility say nothing. Otherwise
// one line saying what changed and how to put it right: for the terrain moved under the start,
// the Resize Map that gives the map back at its size before.
std::string startsMoved(const TiledMap& map, const std::string& layerName,
                        const std::vector<MapBox>& expected);

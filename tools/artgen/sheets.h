// The four sprite sheets the game loads, the grids it addresses them by, and the icon.
#pragma once

#include "canvas.h"

namespace artgen {

// Player: 10 x 12 cells, drawn at 192 x 192 on screen (4x).
constexpr int kPlayerCell = 48, kPlayerCols = 10, kPlayerRows = 12;
// Enemy: 8 x 3 cells, drawn at 96 x 96 (3x).
constexpr int kEnemyCell = 32, kEnemyCols = 8, kEnemyRows = 3;
// Terrain: 10 x 10 cells, one block is 32 x 32 on screen (2x).
constexpr int kTerrainCell = 16, kTerrainCols = 10, kTerrainRows = 10;
// Clouds: 20 x 20 cells, one cell is drawn about 128 px wide (2.5x to 6.7x).
constexpr int kCloudCell = 32, kCloudCols = 20, kCloudRows = 20;

Image makePlayerSheet();
Image makeEnemySheet();
Image makeTerrainSheet();
Image makeCloudSheet();

// The desktop's icon, size x size pixels, at the hicolor theme's sizes.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
Image makeIcon(int size);

} // namespace artgen

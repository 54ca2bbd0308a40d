/*
 * Paints a level's grid as pictures: the plain tile map, the map with the starts and a route, the
 * map of a search, and a numbered legend of the tile sheet. Every map begins in drawLevelMap as
 * opaque sky with tiles on it, and the other layers are then painted over it in turn, so the order
 * of the calls decides what stays visible. Marks and route points are held in grid cells and
 * become pixels only when drawn, through mapCellPixels. World positions are therefore divided by
 * the column spacing and block height first, which keeps them on their tiles although the world's
 * columns sit closer than a block apart.
 */
#include "levelPictures.h"

#include "digits.h"
#include "sceneStart.h"

#include <algorithm>
#include <cmath>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// The sheet
constexpr int sheetCells = 10; // cells per side; code k shows column k % 10 of row k / 10
// The map
constexpr Rgba unknownTile = {255, 0, 255, 255}; // a code past the sheet's last cell
constexpr int markLine = 2;                      // px
constexpr Rgba playerMark = {255, 214, 0, 255};
constexpr Rgba enemyMark = {224, 40, 40, 255};
// An alpha of 110 out of 255 lets a little over half of the tile's own colour show through.
constexpr Rgba reachedCell = {255, 255, 255, 110}; // laid over the tiles the search's box covered
constexpr Rgba stuckMark = {230, 0, 230, 255};
constexpr Rgba routeLine = {20, 20, 160, 255}; // the path of the box's feet along the route
constexpr Rgba jumpMark = {255, 140, 0, 255};  // where a jump starts
constexpr Rgba runMark = {0, 170, 60, 255};    // where a run starts
constexpr int routeWidth = 2;                  // px
constexpr int placeMark = 6;                   // px, the side of a jump's or a run's square
// The legend
constexpr int legendTile = 32;   // px, the size of a block in the game
constexpr int legendMargin = 8;  // px around the whole picture
constexpr int legendColumn = 48; // px from one code's column to the next
constexpr int labelGap = 4;      // px between a tile and its number
constexpr int labelScale = 2;    // px per font cell
// One line's height with the gap below it: 32 + 4 + 10 + 8 = 54 px.
constexpr int legendLine = legendTile + labelGap + digitHeight(labelScale) + legendMargin;
constexpr Rgba labelInk = {24, 28, 40, 255};

// Expects a share from 0 to 1; anything outside would not fit the byte. Rounds to the nearest, so
// 0.5 gives 128.
std::uint8_t toByte(float share) {
    return static_cast<std::uint8_t>(std::lround(share * 255.0f));
}

// Blends by top's alpha and takes bottom as opaque whatever its alpha, so the result is opaque.
// Adding 127 before dividing by 255 rounds to the nearest: 255 at alpha 110 over 100 gives (28050
// + 14500 + 127) / 255 = 167.
Rgba over(Rgba top, Rgba bottom) {
    auto mix = [&](std::uint8_t t, std::uint8_t b) {
        return static_cast<std::uint8_t>((t * top.a + b * (255 - top.a) + 127) / 255);
    };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
}

bool onSheet(unsigned int code) {
    return code < sheetCells * sheetCells;
}

// One texel that is not fully transparent is enough. The code must be on the sheet, since nothing
// here checks it, and the cell's side is taken from the sheet's width alone, for both directions.
bool cellHasArt(const Picture& sheet, unsigned int code) {
    const int cell = sheet.width() / sheetCells;
    const int x0 = static_cast<int>(code % sheetCells) * cell;
    const int y0 = static_cast<int>(code / sheetCells) * cell;
    for (int y = y0; y < y0 + cell; ++y) {
        for (int x = x0; x < x0 + cell; ++x) {
            if (sheet.at(x, y).a != 0) {
                return true;
            }
        }
    }
    return false;
}

// Each output pixel is the mean of the sheet texels it covers, each laid over the sky first.
void drawTile(Picture& picture, int x, int y, int size, const Picture& sheet, unsigned int code) {
    if (!onSheet(code)) {
        picture.fillRect(x, y, size, size, unknownTile);
        return;
    }
    const int cell = sheet.width() / sheetCells;
    const int x0 = static_cast<int>(code % sheetCells) * cell;
    const int y0 = static_cast<int>(code / sheetCells) * cell;
    const Rgba sky = skyColour();
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Multiplying before dividing spreads the texels evenly over the output. With 128 px
            // cells drawn 32 px wide, column 3 averages texels 12 to 15 of its cell.
            const int fromX = x0 + column * cell / size, toX = x0 + (column + 1) * cell / size;
            const int fromY = y0 + row * cell / size, toY = y0 + (row + 1) * cell / size;
            int r = 0, g = 0, b = 0, n = 0;
            // When a tile is drawn larger than its sheet cell, fromY and toY can be equal. Taking
            // at least one texel each way then repeats the nearest one and keeps n from being 0 in
            // the divisions below.
            for (int ty = fromY; ty < std::max(toY, fromY + 1); ++ty) {
                for (int tx = fromX; tx < std::max(toX, fromX + 1); ++tx) {
                    const Rgba texel = over(sheet.at(tx, ty), sky);
                    r += texel.r;
                    g += texel.g;
                    b += texel.b;
                    ++n;
                }
            }
            // Adding n / 2 rounds each mean to the nearest instead of down.
            picture.set(x + column, y + row,
                        {static_cast<std::uint8_t>((r + n / 2) / n),
                         static_cast<std::uint8_t>((g + n / 2) / n),
                         static_cast<std::uint8_t>((b + n / 2) / n), 255});
        }
    }
}

// The far edges are rounded from the sum of place and size, not from the size alone, so marks that
// share an edge in cells share it in pixels. The lower and right bars are set back by markLine so
// that the frame stays inside the mark's box.
void outline(Picture& picture, const MapMark& mark) {
    const int x0 = static_cast<int>(std::lround(mark.column * mapCellPixels));
    const int y0 = static_cast<int>(std::lround(mark.row * mapCellPixels));
    const int x1 = static_cast<int>(std::lround((mark.column + mark.columns) * mapCellPixels));
    const int y1 = static_cast<int>(std::lround((mark.row + mark.rows) * mapCellPixels));
    picture.fillRect(x0, y0, x1 - x0, markLine, mark.colour);
    picture.fillRect(x0, y1 - markLine, x1 - x0, markLine, mark.colour);
    picture.fillRect(x0, y0, markLine, y1 - y0, mark.colour);
    picture.fillRect(x1 - markLine, y0, markLine, y1 - y0, mark.colour);
}
// World px per grid column: blocks sit a little closer than a block apart, so this reads the
// spacing off the first block that is not in column 0.
float columnPitch(const TileGrid& grid, const World& world) {
    // Index into world.objects of the block for the current cell. This relies on the world holding
    // one object for each non-zero cell, row by row from the left, with cells past the first row's
    // width left out.
    size_t block = 0;
    for (const std::vector<unsigned int>& row : grid) {
        for (size_t x = 0; x < grid.front().size() && x < row.size(); ++x) {
            if (row[x] == 0) {
                continue;
            }
            // A block in column 4 at world x 120 gives a spacing of 30 px. One in column 0 tells
            // nothing about the spacing, so it is only counted.
            if (x > 0) {
                return world.objects[block]->position.x / static_cast<float>(x);
            }
            ++block;
        }
    }
    // Reached when no block lies right of column 0; the block's own width then stands in for the
    // spacing.
    return world.blocksize.x;
}

// Turns a box in world px into cells, with fractions kept. With cells 30 px wide, x 45 becomes
// column 1.5.
MapMark markOf(glm::vec2 position, glm::vec2 size, glm::vec2 cell, Rgba colour) {
    return {position.x / cell.x, position.y / cell.y, size.x / cell.x, size.y / cell.y, colour};
}

std::vector<MapMark> startMarks(const TileGrid& grid, const World& world) {
    const glm::vec2 cell(columnPitch(grid, world), world.blocksize.y);
    return {markOf(SceneStart::playerStart, SceneStart::playerSize, cell, playerMark),
            markOf(SceneStart::enemyStart, SceneStart::enemySize, cell, enemyMark)};
}

// The route's path as a line through its points, and a square at each jump and run start; the
// points are in cells.
void drawRoute(Picture& map, const ReplayedRoute& route) {
    const auto pixel = [](glm::vec2 cells) { return cells * static_cast<float>(mapCellPixels); };
    for (const RouteLeg& leg : route.legs) {
        // Starts at the second point, since each pass joins a point to the one before it; a path
        // of fewer than two points draws no line.
        for (size_t at = 1; at < leg.path.size(); ++at) {
            const glm::vec2 from = pixel(leg.path[at - 1]), to = pixel(leg.path[at]);
            // One step for each pixel of length, rounded up, leaves no gaps: from (0, 0) to (3, 4)
            // takes 5 steps and 6 squares. The minimum of 1 avoids dividing by zero when two
            // points coincide.
            const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(to - from))));
            for (int step = 0; step <= steps; ++step) {
                const glm::vec2 p = from + (to - from) * (static_cast<float>(step) / steps);
                // The square is centred sideways on the point but stands on it, so the line runs
                // just above the surface the feet touch instead of into the block.
                map.fillRect(static_cast<int>(std::lround(p.x)) - routeWidth / 2,
                             static_cast<int>(std::lround(p.y)) - routeWidth, routeWidth,
                             routeWidth, routeLine);
            }
        }
    }
    // A second pass over the legs, so that no later leg's line covers an earlier leg's marks.
    for (const RouteLeg& leg : route.legs) {
        // Runs come before jumps, so where both start at one place the jump's square is the one
        // seen.
        const std::pair<const std::vector<glm::vec2>*, Rgba> marks[] = {{&leg.runs, runMark},
                                                                        {&leg.jumps, jumpMark}};
        for (const auto& [places, colour] : marks) {
            for (const glm::vec2 place : *places) {
                const glm::vec2 p = pixel(place);
                map.fillRect(static_cast<int>(std::lround(p.x)) - placeMark / 2,
                             static_cast<int>(std::lround(p.y)) - placeMark, placeMark, placeMark,
                             colour);
            }
        }
    }
}
} // namespace

Rgba routeLineColour() {
    return routeLine;
}

Rgba jumpMarkColour() {
    return jumpMark;
}

Rgba runMarkColour() {
    return runMark;
}

Rgba skyColour() {
    return {toByte(SceneStart::skyColour.r), toByte(SceneStart::skyColour.g),
            toByte(SceneStart::skyColour.b), 255};
}

Picture drawLevelMap(const TileGrid& grid, const Picture& sheet,
                     const std::vector<MapMark>& marks) {
    // The first row sets the width: longer rows are cut there and shorter ones leave sky. The test
    // for an empty grid is needed because front() is undefined on one, and the picture then has no
    // size.
    const size_t columns = grid.empty() ? 0 : grid.front().size();
    Picture map(static_cast<int>(columns) * mapCellPixels,
                static_cast<int>(grid.size()) * mapCellPixels, skyColour());
    for (size_t y = 0; y < grid.size(); ++y) {
        for (size_t x = 0; x < columns && x < grid[y].size(); ++x) {
            if (grid[y][x] != 0) {
                drawTile(map, static_cast<int>(x) * mapCellPixels,
                         static_cast<int>(y) * mapCellPixels, mapCellPixels, sheet, grid[y][x]);
            }
        }
    }
    // Outlines go on after all the tiles, or a neighbouring tile drawn later could cover part of
    // one.
    for (const MapMark& mark : marks) {
        outline(map, mark);
    }
    return map;
}

Picture drawMapWithStarts(const TileGrid& grid, const World& world, const Picture& sheet,
                          const ReplayedRoute& route) {
    Picture map = drawLevelMap(grid, sheet, {});
    drawRoute(map, route);
    for (const MapMark& mark : startMarks(grid, world)) {
        outline(map, mark);
    }
    return map;
}

Rgba reachedTint() {
    return reachedCell;
}

Rgba stuckMarkColour() {
    return stuckMark;
}

Picture drawSearchMap(const TileGrid& grid, const World& world, const Picture& sheet,
                      const ReachedRegion& reached, const StuckPlace& stuck,
                      const ReplayedRoute& route) {
    Picture map = drawLevelMap(grid, sheet, {});
    for (int row = 0; row < map.height() / mapCellPixels; ++row) {
        for (int column = 0; column < map.width() / mapCellPixels; ++column) {
            if (!reached.reached(row, column)) {
                continue;
            }
            for (int y = row * mapCellPixels; y < (row + 1) * mapCellPixels; ++y) {
                for (int x = column * mapCellPixels; x < (column + 1) * mapCellPixels; ++x) {
                    // Blends with the pixel already there, so the tile stays recognisable under
                    // the tint. Each pixel is visited once; a second pass would lighten it
                    // further.
                    map.set(x, y, over(reachedCell, map.at(x, y)));
                }
            }
        }
    }
    // Drawn after the tint, which would otherwise wash out the route's colours and make them
    // differ from those routeLineColour and the others return.
    drawRoute(map, route);
    std::vector<MapMark> marks = startMarks(grid, world);
    // The stuck box is used only when one was found. Being last in the list, its outline lies over
    // the start marks where they meet.
    if (stuck.found) {
        const glm::vec2 cell(columnPitch(grid, world), world.blocksize.y);
        marks.push_back(
            markOf({stuck.body.min.x, stuck.body.min.y},
                   {stuck.body.max.x - stuck.body.min.x, stuck.body.max.y - stuck.body.min.y}, cell,
                   stuckMark));
    }
    for (const MapMark& mark : marks) {
        outline(map, mark);
    }
    return map;
}

Picture drawTileLegend(const Picture& sheet) {
    // The rows of the sheet with at least one tile to show. They are gathered first because the
    // picture's height depends on how many there are, and rows without art take no space.
    std::vector<int> lines;
    for (int line = 0; line < sheetCells; ++line) {
        for (unsigned int digit = 0; digit < sheetCells; ++digit) {
            const unsigned int code = line * sheetCells + digit;
            // Code 0 is left out even if its cell has art, because the maps draw it as open sky.
            if (code != 0 && cellHasArt(sheet, code)) {
                lines.push_back(line);
                break;
            }
        }
    }
    // The width is fixed at 16 + 9 * 48 + 32 = 480 px. Each line's height already includes the
    // margin below it, so only the top one is added: three lines make 8 + 3 * 54 = 170 px.
    Picture legend(2 * legendMargin + (sheetCells - 1) * legendColumn + legendTile,
                   legendMargin + static_cast<int>(lines.size()) * legendLine, skyColour());
    for (size_t shown = 0; shown < lines.size(); ++shown) {
        const int y = legendMargin + static_cast<int>(shown) * legendLine;
        for (unsigned int digit = 0; digit < sheetCells; ++digit) {
            const unsigned int code = lines[shown] * sheetCells + digit;
            if (code == 0 || !cellHasArt(sheet, code)) {
                continue;
            }
            // The column follows the code's last digit, so a code without art leaves a gap and the
            // rest stay lined up as on the sheet.
            const int x = legendMargin + static_cast<int>(digit) * legendColumn;
            drawTile(legend, x, y, legendTile, sheet, code);
            // Centres the number under its tile: one 14 px wide starts (32 - 14) / 2 = 9 px in.
            drawNumber(legend, x + (legendTile - numberWidth(code, labelScale)) / 2,
                       y + legendTile + labelGap, code, labelScale, labelInk);
        }
    }
    return legend;
}

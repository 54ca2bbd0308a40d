#include "levelGenerator.h"

#include <algorithm>

namespace {
// Row 53 is where the shipped level's ground starts: a player dropped at y = 1500 with a
// 192 px sprite lands on it at once.
constexpr std::size_t groundRow = 53;
// Solid rows once the level is wide enough; the shipped level has 23 below its ground line.
constexpr std::size_t groundDepth = 23;
// Narrower than this the player could run off the end within the benchmark's run cycle.
constexpr std::size_t minimumColumns = 64;
constexpr unsigned int grassCode = 11;
constexpr unsigned int dirtCode = 10;
} // namespace

GeneratedLevelShape generatedLevelShape(std::size_t blocks) {
    GeneratedLevelShape shape{};
    shape.columns = std::max(minimumColumns, blocks / groundDepth);
    shape.fullRows = blocks / shape.columns;
    shape.lastRow = blocks % shape.columns;
    shape.lines = groundRow + shape.fullRows + (shape.lastRow > 0 ? 1 : 0);
    return shape;
}

std::string generateLevel(std::size_t blocks) {
    const GeneratedLevelShape shape = generatedLevelShape(blocks);
    std::string text;
    text.reserve(shape.lines * shape.columns * 3);
    auto writeRow = [&](std::size_t solid, unsigned int code) {
        for (std::size_t x = 0; x < shape.columns; ++x) {
            text += x < solid ? std::to_string(code) : "0";
            text += x + 1 < shape.columns ? ' ' : '\n';
        }
    };
    for (std::size_t y = 0; y < groundRow; ++y) {
        writeRow(0, 0);
    }
    for (std::size_t y = 0; y < shape.fullRows; ++y) {
        writeRow(shape.columns, y == 0 ? grassCode : dirtCode);
    }
    if (shape.lastRow > 0) {
        writeRow(shape.lastRow, shape.fullRows == 0 ? grassCode : dirtCode);
    }
    return text;
}

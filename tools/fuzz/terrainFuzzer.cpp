// libFuzzer entry for the terrain file parser: any bytes must parse without a crash, a leak or a
// read past the end, and give rows no longer than the line they came from could hold.
#include "world.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    TileGrid grid = parseTileCodes(in);
    size_t codes = 0;
    for (const auto& row : grid) {
        codes += row.size();
    }
    // Every code needs at least one digit and every row a line of its own.
    if (codes > size || grid.size() > size + 1) {
        std::abort();
    }
    return 0;
}

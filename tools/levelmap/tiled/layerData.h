#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A tile layer's global tile ids, row by row from the top, or the one line that says why its data
// cannot be read.
struct LayerGids {
    std::vector<std::uint32_t> gids;
    std::string error; // empty when gids holds the layer
};

// Decodes layer data as Tiled writes it: encoding "csv", or "base64" with compression "" (none),
// "zlib", "gzip" or "zstd"; CSV ignores a compression, as Tiled does. The layer must hold exactly
// tiles ids; unpacking stops past them, so tiles (no more than the import's limit) bounds memory.
LayerGids decodeLayerData(const std::string& encoding, const std::string& compression,
                          const std::string& text, size_t tiles);

// The same check for ids already read one by one (a JSON array, XML tile elements).
LayerGids layerOf(std::vector<std::uint32_t> gids, size_t tiles);

// Why a layer of count tiles is not the map's tiles.
std::string tileCountProblem(size_t count, size_t tiles);

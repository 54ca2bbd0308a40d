/*
 * Turns the text of a layer's data into exactly the number of 32-bit tile ids asked for, or into
 * one line saying why it cannot. CSV text is parsed straight into ids; base64 text is decoded to
 * bytes, unpacked if it is compressed, then joined four bytes to an id. Each path that succeeds
 * ends in layerOf, which checks the count, so an empty error means the ids are complete. A refusal
 * carries no ids.
 */
#include "layerData.h"

#include "files/oneLine.h"

#include <zlib.h>
#include <zstd.h>

#include <array>
#include <cctype>
#include <charconv>
#include <limits>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr int zlibWindowBits = 15; // the largest window, as Tiled compresses
constexpr int gzipWrapper = 16;    // added to the window bits: expect a gzip header, not zlib's
constexpr size_t bytesPerGid = 4;  // little-endian 32-bit unsigned
constexpr unsigned char noSextet = 0xff;

LayerGids failed(const std::string& why) {
    return {{}, why};
}

// Bytes outside the alphabet, '=' included, map to noSextet, which lies above the largest real
// value, 63.
std::array<unsigned char, 256> base64Sextets() {
    std::array<unsigned char, 256> sextets{};
    sextets.fill(noSextet);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < alphabet.size(); ++i) {
        sextets[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    }
    return sextets;
}

// Tiled wraps its base64 in line breaks and indentation; padding may only end it.
bool decodeBase64(const std::string& text, std::string& bytes) {
    static const std::array<unsigned char, 256> sextets = base64Sextets();
    // Only the lowest held bits still wait to be written; older ones shift out of the top without
    // harm.
    unsigned int bits = 0;
    int held = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const unsigned char sextet = sextets[static_cast<unsigned char>(c)];
        if (sextet == noSextet || padding > 0) {
            return false;
        }
        bits = (bits << 6) | sextet;
        held += 6;
        // "AQ==" gives the sextets 0 and 16: with 12 bits held, one byte of 16 >> 4 = 1 is written
        // and 4 bits stay behind.
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xffu);
        }
    }
    // Whole bytes leave 0, 2 or 4 bits over; 6 means a lone last character, as in "AQIDB", too
    // little for a byte. Padding may be left out.
    return padding <= 2 && held < 6;
}

// Inflates into at most limit bytes; false when the stream is broken or holds more.
bool inflateAll(const std::string& packed, int windowBits, size_t limit, std::string& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return false;
    }
    // The spare byte tells a stream that is too long from one that just fits: 100 tiles need 400
    // bytes and get room for 401. A stream of exactly 401 still ends here, and fromBytes refuses
    // it as no multiple of 4.
    bytes.assign(limit + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    // All input and room are given at once, so this one call must reach the stream's end; a stream
    // cut short or too long for the room gives another result.
    const int result = inflate(&stream, Z_FINISH);
    // Without the cut, the zeros left from filling the buffer would count as empty tiles.
    bytes.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

bool unzstd(const std::string& packed, size_t limit, std::string& bytes) {
    bytes.assign(limit + 1, '\0');
    const size_t got = ZSTD_decompress(bytes.data(), bytes.size(), packed.data(), packed.size());
    // An error comes back in the same size_t as a length, so it must be ruled out before resizing.
    // Content too big for the buffer is such an error.
    if (ZSTD_isError(got)) {
        return false;
    }
    bytes.resize(got);
    return true;
}

LayerGids fromBytes(const std::string& bytes, size_t tiles) {
    if (bytes.size() % bytesPerGid != 0) {
        return failed("its data is " + std::to_string(bytes.size()) +
                      " bytes, not a whole number of tile ids");
    }
    std::vector<std::uint32_t> gids(bytes.size() / bytesPerGid);
    for (size_t i = 0; i < gids.size(); ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from spreading its sign over
        // the higher bytes: 01 00 00 80 gives 0x80000001.
        const auto byte = [&](size_t k) {
            return static_cast<std::uint32_t>(
                static_cast<unsigned char>(bytes[i * bytesPerGid + k]));
        };
        gids[i] = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }
    return layerOf(std::move(gids), tiles);
}

// Ids past the map's tiles are counted for the refusal, never kept.
LayerGids fromCsv(const std::string& text, size_t tiles) {
    std::vector<std::uint32_t> gids;
    size_t count = 0;
    size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    };
    skipSpace();
    while (at < text.size()) {
        const size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        std::uint32_t gid = 0;
        // With no digits the range is empty, which is a different error and falls to the check
        // below. 4294967296 is the first number refused here.
        if (std::from_chars(text.data() + start, text.data() + at, gid).ec ==
            std::errc::result_out_of_range) {
            return failed("its CSV data holds the tile id " +
                          excerpt(text.substr(start, at - start)) +
                          ", too large for 32 bits, at character " + std::to_string(start + 1));
        }
        skipSpace();
        // Refuses "1,,2", "-1" and "1 2" alike: an id needs a digit, and only a comma or the end
        // may follow it.
        if (at == start || (at < text.size() && text[at] != ',')) {
            return failed("its CSV data holds something that is not a tile id, at character " +
                          std::to_string(at + 1));
        }
        if (++count <= tiles) {
            gids.push_back(static_cast<std::uint32_t>(gid));
        }
        // Steps over the comma. One after the last id is accepted, as the loop then finds the text
        // at its end.
        if (at < text.size()) {
            ++at;
            skipSpace();
        }
    }
    // The test is on count, since gids stops growing at tiles and would hide a list that is too
    // long.
    return count == tiles ? layerOf(std::move(gids), tiles)
                          : failed(tileCountProblem(count, tiles));
}
} // namespace

std::string tileCountProblem(size_t count, size_t tiles) {
    return "it holds " + std::to_string(count) + " tiles, not the map's " + std::to_string(tiles);
}

LayerGids layerOf(std::vector<std::uint32_t> gids, size_t tiles) {
    if (gids.size() != tiles) {
        return failed(tileCountProblem(gids.size(), tiles));
    }
    return {std::move(gids), std::string()};
}

LayerGids decodeLayerData(const std::string& encoding, const std::string& compression,
                          const std::string& text, size_t tiles) {
    // Tiled reads CSV whatever compression it is told.
    if (encoding == "csv") {
        return fromCsv(text, tiles);
    }
    if (encoding != "base64") {
        return failed("its data encoding \"" + encoding + "\" is not csv or base64");
    }
    std::string packed;
    if (!decodeBase64(text, packed)) {
        return failed("its base64 data is broken");
    }
    const size_t limit = tiles * bytesPerGid;
    std::string bytes;
    if (compression.empty()) {
        return fromBytes(packed, tiles);
    }
    if (compression == "zlib" || compression == "gzip") {
        // 15 for zlib, 15 + 16 = 31 for gzip.
        const int window = zlibWindowBits + (compression == "gzip" ? gzipWrapper : 0);
        if (!inflateAll(packed, window, limit, bytes)) {
            return failed("its " + compression + " data does not unpack to the map's " +
                          std::to_string(tiles) + " tiles");
        }
        return fromBytes(bytes, tiles);
    }
    if (compression == "zstd") {
        if (!unzstd(packed, limit, bytes)) {
            return failed("its zstd data does not unpack to the map's " + std::to_string(tiles) +
                          " tiles");
        }
        return fromBytes(bytes, tiles);
    }
    return failed("its data compression \"" + compression + "\" is not zlib, gzip or zstd");
}

// Tiled JSON maps built to cost the import time or memory: each is read, or refused in one line
// that says truly why, and none makes the import hold more than its stated bound, however large,
// wide or deep the map is within the size limits.
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"

#include "support/peakMemory.h"
#include "support/testFiles.h"
#include "support/tiledText.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// The most the import may hold for any map under the size limit: the file's text, the library's
// buffers for its longest token and what the import keeps of the map.
constexpr long mostKibibytes = 256 * 1024;
// A map just under the size limit, with room for the fields around the hostile part.
constexpr long long nearLimitBytes = ImportLimits::mostFileBytes - 1000;
constexpr int manyKeys = 80 * 1000;
constexpr int freshMmapThreshold = 128 * 1024; // glibc's until a process frees a large block
const std::string smallObject = "{\"name\":\"o\",\"x\":1,\"y\":2}";

// Items that each differ, as "k0":0,"k1":0,...
std::string numbered(const std::string& before, const std::string& after, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += (i == 0 ? "" : ",") + before + std::to_string(i) + after;
    }
    return all;
}

// How many copies of item (and a comma) fill a map out to nearly the size limit.
long long toNearLimit(const std::string& item) {
    return (nearLimitBytes - static_cast<long long>(tmjMap(tmjLayer()).size())) /
           static_cast<long long>(item.size() + 1);
}

// count zero bytes, compressed with zlib and written in base64, as Tiled writes a layer's data.
std::string zlibBase64Zeros(long long count) {
    const std::string zeros(static_cast<size_t>(count), '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uLong>(zeros.size()));
    packed.resize(packedSize);
    const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t at = 0; at < packed.size(); at += 3) {
        const size_t bytes = std::min<size_t>(3, packed.size() - at);
        std::uint32_t bits = 0;
        for (size_t k = 0; k < 3; ++k) {
            bits = bits << 8 | (k < bytes ? static_cast<unsigned char>(packed[at + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            text += k <= bytes ? alphabet[(bits >> (18 - 6 * k)) & 0x3f] : '=';
        }
    }
    return text;
}

size_t objectsIn(const LevelOfMap& read) {
    size_t objects = 0;
    for (const TiledObjectLayer& layer : read.objectLayers) {
        objects += layer.objects.size();
    }
    return objects;
}

class TmjHostile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        // Once the test has freed a map of 64 MB, glibc would serve blocks that large from its
        // heap, where a freed one stays resident; the tool starts afresh, with each mapped apart
        // and handed back when freed, and the child that measures it must too.
        mallopt(M_MMAP_THRESHOLD, freshMmapThreshold);
    }

    // The map's text is made, written and let go before the import is measured, and the memory
    // it took handed back, so the child that measures the import starts from the test's own few
    // MB rather than what earlier maps left resident.
    fs::path mapWith(const std::function<std::string()>& text) {
        const fs::path map = dir.path() / "map.json";
        std::ofstream(map, std::ios::binary) << text();
        malloc_trim(0);
        return map;
    }

    TempDirectory dir{"tmjHostile"};
};
} // namespace

TEST_F(TmjHostile, EachMapIsReadOrRefusedInOneTrueLineWithinTheMemoryBound) {
    const long long layers = ImportLimits::mostLayers, objects = ImportLimits::mostObjects;
    struct Case {
        const char* name;
        std::function<std::string()> map;
        std::string because;                            // empty when the map is read
        std::function<void(const LevelOfMap&)> check{}; // what a read map holds
    };
    const Case cases[] = {
        {"80,000 keys in the map's object",
         [] { return tmjMap(tmjLayer(), "," + numbered("\"k", "\":0", manyKeys)); }, ""},
        {"80,000 keys in the tile layer",
         [] { return tmjMap(tmjLayer(numbered("\"k", "\":[{}]", manyKeys) + ",")); }, ""},
        // Tiled takes the last of a key written twice; a first one taken would misplace the layer.
        {"the layer's width written 80,000 times, the last one right",
         [] {
             return tmjMap(
                 "{\"type\":\"tilelayer\",\"height\":2," + repeated("\"width\":9", manyKeys, ",") +
                 ",\"width\":3,\"data\":" + (std::string("[") + smallLevelIds + "]") + "}");
         },
         ""},
        {"an 80,000-key object where a layer's name goes",
         [] {
             return tmjMap("{\"type\":\"tilelayer\",\"name\":{" +
                           numbered("\"k", "\":0", manyKeys) + "}}");
         },
         "a layer's \"name\" is an object, not text"},
        {"layers up to the limit",
         [layers] {
             // The terrain layer counts too.
             return tmjMap(tmjLayer() + "," +
                           numbered("{\"type\":\"objectgroup\",\"name\":\"l",
                                    "\",\"visible\":false}", static_cast<int>(layers) - 1));
         },
         "",
         [layers](const LevelOfMap& read) {
             ASSERT_EQ(read.objectLayers.size(), static_cast<size_t>(layers - 1));
             EXPECT_FALSE(read.objectLayers.back().visible);
         }},
        {"one layer past the limit, within a group",
         [layers] {
             return tmjMap(tmjLayer() + ",{\"type\":\"group\",\"layers\":[" +
                           numbered("{\"type\":\"objectgroup\",\"name\":\"l", "\"}",
                                    static_cast<int>(layers) - 1) +
                           "]}");
         },
         tooMany(layers, "layers")},
        {"objects up to the limit",
         [objects] {
             return tmjMap(tmjLayer() + "," +
                           tmjObjectLayer("decor", repeated(smallObject, objects - 1, ",") +
                                                       ",{\"name\":\"last\",\"x\":7,\"rotation\":"
                                                       "90}"));
         },
         "",
         [objects](const LevelOfMap& read) {
             ASSERT_EQ(objectsIn(read), static_cast<size_t>(objects));
             const TiledObject& last = read.objectLayers.back().objects.back();
             EXPECT_EQ(last.name, "last");
             EXPECT_EQ(last.x, 7.0);
             EXPECT_EQ(last.rotation, 90.0);
         }},
        {"nearly 64 MB of small objects in an object layer",
         [] {
             return tmjMap(tmjLayer() + "," +
                           tmjObjectLayer("decor", repeated("{}", toNearLimit("{}"), ",")));
         },
         tooMany(objects, "objects")},
        {"nearly 64 MB of small objects in a field the import passes over",
         [] {
             return tmjMap(tmjLayer(), ",\"p\":[" + repeated("{}", toNearLimit("{}"), ",") + "]");
         },
         ""},
        {"nearly 64 MB of zeros in a field the import passes over",
         [] { return tmjMap(tmjLayer(), ",\"p\":[" + repeated("0", toNearLimit("0"), ",") + "]"); },
         ""},
        {"nearly 64 MB of white space",
         [] {
             return tmjMap(tmjLayer(), ",\"p\":" + std::string(nearLimitBytes - 200, ' ') + "0");
         },
         ""},
        {"a layer name of nearly 64 MB",
         [] {
             return tmjMap(
                 tmjLayer("\"name\":\"" + std::string(nearLimitBytes - 200, 'n') + "\","));
         },
         "it holds a text of " + std::to_string(nearLimitBytes - 200) +
             " characters at line 1, column "},
        {"a layer name as long as a name may be",
         [] {
             return tmjMap(
                 tmjLayer("\"name\":\"" + std::string(ImportLimits::longestName, 'n') + "\","));
         },
         ""},
        {"a layer name a byte longer than a name may be",
         [] {
             return tmjMap(
                 tmjLayer("\"name\":\"" + std::string(ImportLimits::longestName + 1, 'n') + "\","));
         },
         "its \"name\" is a name of " + std::to_string(ImportLimits::longestName + 1) + " bytes"},
        {"a passed-over text as long as a text may be, with a control character at its end",
         [] {
             return tmjMap(tmjLayer(), ",\"p\":\"" +
                                           std::string(ImportLimits::longestText - 1, 's') +
                                           "\x01\"");
         },
         "control character U+0001 (SOH) must be escaped"},
        {"a passed-over number as long as a number may be",
         [] {
             return tmjMap(tmjLayer(),
                           ",\"p\":0." + std::string(ImportLimits::longestNumber - 2, '7'));
         },
         ""},
        // Each layer takes a few KB of the file and would unpack to 4 MB.
        {"200 compressed tile layers of a million tiles",
         [] {
             const std::string layer =
                 "{\"type\":\"tilelayer\",\"name\":\"terrain\",\"width\":1000,\"height\":1000,"
                 "\"encoding\":\"base64\",\"compression\":\"zlib\",\"data\":\"" +
                 zlibBase64Zeros(4 * ImportLimits::mostTiles) + "\"}";
             return tmjMap(repeated(layer, 200, ","), "", "\"width\":1000,\"height\":1000");
         },
         " tile layers, \"terrain\", \"terrain\", "},
        {"nearly 64 MB of ids in tile layers of a million each",
         [] {
             const std::string ids = "[" + repeated("0", ImportLimits::mostTiles, ",") + "]";
             std::string layers;
             while (static_cast<long long>(layers.size() + 2 * ids.size()) < nearLimitBytes) {
                 layers += (layers.empty() ? "" : ",") + tmjLayer("", ids);
             }
             return tmjMap(layers);
         },
         " tile layers, \"terrain\", \"terrain\", "},
        {"a data list longer than any map's",
         [] {
             return tmjMap(
                 tmjLayer("", "[" + repeated("1", 3 * ImportLimits::mostTiles, ",") + "]"));
         },
         "it holds 3000000 tiles, not the map's 6"},
        {"a cell that is no id, past the millionth",
         [] {
             return tmjMap(tmjLayer("", "[" + repeated("1", 3 * ImportLimits::mostTiles / 2, ",") +
                                            ",\"x\"]"));
         },
         "its data holds text at cell 1500001, which is not a tile id"},
        {"the deepest nesting taken, in a field the import passes over",
         [] {
             const int inside = ImportLimits::deepestNesting - 1; // the map's object is one
             return tmjMap(tmjLayer(),
                           ",\"p\":" + std::string(inside, '[') + std::string(inside, ']'));
         },
         ""},
        {"groups nested as deep as the import follows them, around the terrain",
         [] {
             std::string open, close;
             for (int i = 0; i < ImportLimits::deepestGroup; ++i) {
                 open += "{\"type\":\"group\",\"name\":\"g\",\"offsetx\":1,\"layers\":[";
                 close += "]}";
             }
             return tmjMap(open + tmjLayer() + "," + tmjObjectLayer("inner", smallObject) + close);
         },
         "",
         [](const LevelOfMap& read) {
             ASSERT_EQ(read.objectLayers.size(), 1u);
             EXPECT_EQ(read.objectLayers[0].offsetX, ImportLimits::deepestGroup);
         }},
    };
    const LevelOfMap plain =
        levelAndObjectsOfMap(mapWith([] { return tmjMap(tmjLayer()); }).string());
    ASSERT_EQ(plain.level.error, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path map = mapWith(c.map);
        const LevelOfMap read = levelAndObjectsOfMap(map.string());
        if (c.because.empty()) {
            EXPECT_EQ(read.level.error, "");
            EXPECT_EQ(read.level.grid, plain.level.grid);
            if (c.check) {
                c.check(read);
            }
        } else {
            EXPECT_EQ(read.level.error.rfind(map.string() + ": ", 0), 0u)
                << read.level.error.substr(0, 300);
            EXPECT_NE(read.level.error.find(c.because), std::string::npos)
                << read.level.error.substr(0, 300);
            EXPECT_EQ(read.level.error.find('\n'), std::string::npos);
        }
        if (!peakMemoryIsTheWorks) {
            continue;
        }
        const std::optional<long> peak =
            peakKibibytesOf([&map] { levelAndObjectsOfMap(map.string()); });
        ASSERT_TRUE(peak.has_value());
        EXPECT_LE(*peak, mostKibibytes) << "the import held " << *peak / 1024 << " MiB";
    }
}

// The import's stated bound against the worst maps that can be built under its limits: any map up
// to 64 MB is read or refused in about 2 s of CPU and under 256 MB, plus about 0.1 s for each
// external tileset, and a refused command says so in one line. The costs are measured in a
// forked child, as resources the tool states, never as time on the clock.
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"

#include "support/levelmapRun.h"
#include "support/peakMemory.h"
#include "support/testFiles.h"
#include "support/tiledText.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr long mostKibibytes = 256 * 1024;
constexpr double boundSeconds = 2.0, perTilesetSeconds = 0.1;
// CPU is the stated bound times this: a sanitised build runs several times slower, and a busy
// machine's caches cost a share more.
#ifdef __SANITIZE_ADDRESS__
constexpr double slack = 10;
#else
constexpr double slack = 2;
#endif
constexpr long long megabyte = 1000 * 1000;
// libxml2 2.9 once took 42 s over 63 MB of this: 240 elements passed over, 100 declarations each.
constexpr int declaringDepth = 240, declaredEach = 100;

// Elements nested depth deep, each declaring each namespaces, around what.
std::string declaring(int depth, int each, const std::string& what) {
    std::string open, close;
    for (int d = 0; d < depth; ++d) {
        open += "<n";
        for (int i = 0; i < each; ++i) {
            open += " xmlns:p" + std::to_string(d) + "_" + std::to_string(i) + "=\"u\"";
        }
        open += ">";
        close += "</n>";
    }
    return open + what + close;
}

// Elements the import passes over, as many as take about bytes: by default few enough that 63 MB
// of them stay within the elements the import reads.
std::string
filler(long long bytes,
       const std::string& element = "<f a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" g=\"6\"/>") {
    return repeated(element, bytes / static_cast<long long>(element.size()));
}

class ImportBounds : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    // Written and let go before the import is measured, so the child starts from the test's own
    // few MB.
    fs::path written(const std::string& name, const std::string& text) {
        const fs::path file = dir.path() / name;
        writeText(file, text);
        malloc_trim(0);
        return file;
    }

    // The import of the map within the bound, read or refused, its reason holding because.
    void expectWithinBound(const fs::path& map, int tilesets, const std::string& because) {
        const LevelFile level = levelOfMap(map.string(), nullptr);
        if (because.empty()) {
            EXPECT_EQ(level.error, "");
        } else {
            EXPECT_NE(level.error.find(because), std::string::npos) << level.error.substr(0, 300);
        }
        const std::optional<ChildCost> cost =
            costOf([&map] { levelAndObjectsOfMap(map.string()); });
        ASSERT_TRUE(cost.has_value());
        EXPECT_LE(cost->cpuSeconds, (boundSeconds + perTilesetSeconds * tilesets) * slack);
        if (peakMemoryIsTheWorks) {
            EXPECT_LE(cost->peakKibibytes, mostKibibytes)
                << "the import held " << cost->peakKibibytes / 1024 << " MiB";
        }
    }

    TempDirectory dir{"importBounds"};
};
} // namespace

// Refused at the first element past the limit, before libxml2 reads on, in the map itself and in
// each of as many external tilesets as a map lists; at the limit, the whole file is read.
TEST_F(ImportBounds, NamespacesInScopeAreBoundedInTheMapAndItsTilesets) {
    // The declarations take under 500 KB; a tileset's file holds the rest of its limit.
    const long long declarations = 500 * 1000;
    const std::string tooMany = "declares " + std::to_string(declaredEach) +
                                " XML namespaces in scope at once, more than the " +
                                std::to_string(ImportLimits::mostNamespaces);
    written("namespaces.tsx",
            "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
            "tilecount=\"100\" columns=\"10\">" +
                declaring(declaringDepth, declaredEach,
                          filler(ImportLimits::mostTilesetBytes - declarations - 1000)) +
                "</tileset>\n");
    const std::string listed = repeated("<tileset firstgid=\"1\" source=\"namespaces.tsx\"/>\n",
                                        ImportLimits::mostTilesets);
    for (const long long size : {2 * megabyte, 8 * megabyte, 63 * megabyte}) {
        SCOPED_TRACE(std::to_string(size / megabyte) + " MB");
        {
            SCOPED_TRACE("in the map");
            const std::string nested =
                declaring(declaringDepth, declaredEach, filler(size - declarations));
            expectWithinBound(written("map.tmx", tmxTerrainMap(nested)), 1, tooMany);
        }
        {
            SCOPED_TRACE("in each tileset");
            expectWithinBound(written("map.tmx", tmxMap(listed + tmxLayer() + filler(size))),
                              ImportLimits::mostTilesets, tooMany);
        }
    }
    // As many in scope as are read, around every element of the file, each looked up through all;
    // the elements as many as are read.
    const std::string prefixed = filler(63 * megabyte, "<p7:f p7:a=\"1\" p6:b=\"2\" p5:c=\"3\"/>");
    expectWithinBound(
        written("map.tmx", tmxTerrainMap("<n xmlns:p0=\"u\" xmlns:p1=\"u\" xmlns:p2=\"u\" "
                                         "xmlns:p3=\"u\" xmlns:p4=\"u\" xmlns:p5=\"u\" "
                                         "xmlns:p6=\"u\" xmlns:p7=\"u\">" +
                                         prefixed + "</n>")),
        1, "");
}

// What the import passes over or refuses costs no more than its own bytes once, and the command
// says so in one line.
TEST_F(ImportBounds, PassedOverTokensLongNamesAndLongLayersStayWithinTheMemoryBound) {
    const long long nearLimit = ImportLimits::mostFileBytes - 1000;
    // What a small map takes around a root field passed over.
    const long long around = static_cast<long long>(tmjMap(tmjLayer(), ",\"p\":\"\x01\"").size());
    const auto namedLayer = [](long long bytes) {
        return tmjObjectLayer(std::string(static_cast<size_t>(bytes), 'n'), "");
    };
    const struct {
        const char* name;
        const char* file;
        std::function<std::string()> map;
        std::string because;
    } cases[] = {
        {"a number of 63.9 M digits passed over", "map.json",
         [&] { return tmjMap(tmjLayer(), ",\"p\":" + std::string(nearLimit - around, '7')); },
         "it holds a number of "},
        {"a text of 63.9 M characters passed over, a control character at its end", "map.json",
         [&] {
             return tmjMap(tmjLayer(),
                           ",\"p\":\"" + std::string(nearLimit - around, 's') + "\x01\"");
         },
         "it holds a text of "},
        {"four object layers named by 16 M characters each", "map.json",
         [&] {
             return tmjMap(tmjLayer() + "," + repeated(namedLayer(16 * megabyte - 1000), 4, ","));
         },
         "its \"name\" is a name of "},
        {"a CSV layer of 32 M ids", "map.tmx",
         [] {
             std::string map = tmxTerrainMap();
             const std::string csv = smallLevelIds;
             return map.replace(map.find(csv), csv.size(),
                                repeated("0,", 32 * megabyte - 1001) + "0");
         },
         "its <data> holds more than " + std::to_string(ImportLimits::longestText) +
             " characters of text"},
    };
    const fs::path level = dir.path() / "level.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path map = written(c.file, c.map());
        ASSERT_LE(fs::file_size(map), static_cast<std::uintmax_t>(ImportLimits::mostFileBytes));
        const CommandRun run =
            levelmapWithoutDisplay("--from-tiled " + quoted(map) + " " + quoted(level));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.lines.size(), 1u) << printed(run).substr(0, 600);
        EXPECT_NE(run.lines[0].find(c.because), std::string::npos) << run.lines[0].substr(0, 300);
        EXPECT_LE(run.lines[0].size(), 600u);
        EXPECT_FALSE(fs::exists(level));
        expectWithinBound(map, 1, c.because);
    }
}

// A notice is given only once the command knows it succeeds, so a refusal stays one line; and it
// quotes a few names, each cut short, however many and long they are.
TEST_F(ImportBounds, ARefusedCommandGivesOneLineAndANoticeQuotesAFewNames) {
    std::string unread;
    for (int i = 0; i < 5; ++i) {
        unread +=
            "<objectgroup name=\"" + std::string(ImportLimits::longestName, 'a' + i) + "\"/>\n";
    }
    const std::string offMarker = "<objectgroup name=\"" +
                                  std::string(TiledLevelLayers::playFromHere) +
                                  "\"><object x=\"900\" y=\"8\"><point/></object></objectgroup>\n";
    const fs::path level = dir.path() / "level.txt";
    const fs::path offTheMap = written("off.tmx", tmxTerrainMap(unread + offMarker));
    const CommandRun refused =
        levelmapWithoutDisplay("--stage-from-here " + quoted(offTheMap) + " " + quoted(level));
    EXPECT_EQ(refused.status, 2);
    ASSERT_EQ(refused.lines.size(), 1u) << printed(refused).substr(0, 600);
    EXPECT_NE(refused.lines[0].find("past the map's right edge"), std::string::npos)
        << refused.lines[0];
    EXPECT_FALSE(fs::exists(level));

    const fs::path staying = written("on.tmx", tmxTerrainMap(unread));
    const CommandRun staged =
        levelmapWithoutDisplay("--stage " + quoted(staying) + " " + quoted(level));
    EXPECT_EQ(staged.status, 0) << printed(staged).substr(0, 600);
    ASSERT_FALSE(staged.lines.empty());
    const std::string& notice = staged.lines[0];
    EXPECT_NE(notice.find("its object layers \"aaaa"), std::string::npos) << notice;
    EXPECT_NE(notice.find(" and 2 more are not read"), std::string::npos) << notice;
    EXPECT_LE(notice.size(), 400u) << notice;
}

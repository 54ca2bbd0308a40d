// Tiled XML maps written as an attacker would: whatever libxml2 reads, the import reads or refuses
// for a true reason, with its limits decided by the one parser as it reads; and each of the
// costliest maps under the size limit is read or refused within the stated memory bound.
#include "level/levelFile.h"
#include "level/levelWriter.h"
#include "tiled/importLimits.h"
#include "tiled/tiledLevel.h"

#include "support/levelmapRun.h"
#include "support/peakMemory.h"
#include "support/testFiles.h"
#include "support/tiledText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// The most memory an import of any map under the size limit may hold.
constexpr long mostKibibytes = 256 * 1024;

const std::string level = "10 11 12\n0 0 9\n"; // what tmxTerrainMap holds
const std::string declaration = tmxDeclaration;

std::string nested(int depth) {
    return repeated("<a>", depth) + repeated("</a>", depth);
}

// Named attributes, each holding value, in one tag that spans more than one of the reader's
// chunks, so its attributes are counted before libxml2 parses it.
std::string attributes(int count, const std::string& value) {
    std::string tag = "<properties";
    for (int i = 0; i < count; ++i) {
        tag += " counted" + std::to_string(1000 + i) + "=" + value;
    }
    return tag + "/>";
}

// ASCII text in UTF-16, little-endian after a byte order mark or big-endian without.
std::string utf16(const std::string& text, bool little) {
    std::string wide = little ? "\xFF\xFE" : "";
    for (const char c : text) {
        wide += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return wide;
}

// Groups nested depth deep around a layer of properties holding count each.
std::string groupsOfProperties(int depth, int count) {
    const std::string properties =
        "<properties>" + repeated("<property name=\"p\" value=\"v\"/>", count) + "</properties>";
    return repeated("<group name=\"g\">" + properties, depth) + repeated("</group>", depth);
}

class TmxHostile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    fs::path written(const std::string& text) {
        const fs::path file = dir.path() / "map.tmx";
        writeText(file, text);
        return file;
    }

    TempDirectory dir{"tmxHostile"};
};
} // namespace

TEST_F(TmxHostile, WhatLibxml2ReadsIsReadOrRefusedForATrueReason) {
    struct Case {
        const char* name;
        std::string map;
        std::string because; // empty when the map is read as the level
    };
    const std::string deep =
        "it nests more than " + std::to_string(ImportLimits::deepestNesting) + " levels deep";
    const std::string many =
        "it holds more than " + std::to_string(ImportLimits::mostElements) + " XML elements";
    const long long pastElements = ImportLimits::mostElements + 100;
    // A DOCTYPE's own declarations are refused before they are read, so a quote in a comment or
    // processing instruction among them hides nothing after it.
    const std::string doctype = "its XML declares a DOCTYPE of its own (entities, attributes or "
                                "others), which Tiled never writes (line 2)";
    const std::string commentQuote = declaration + "<!DOCTYPE map [<!-- ' -->]>\n";
    const std::string instructionQuote = declaration + "<!DOCTYPE map [<?pi don't ?>]>\n";
    const Case cases[] = {
        {"deep", tmxTerrainMap(nested(253)), deep},
        {"deep behind a quote in a DOCTYPE comment", tmxTerrainMap(nested(253), commentQuote),
         doctype},
        {"deep behind a quote in a DOCTYPE instruction",
         tmxTerrainMap(nested(253), instructionQuote), doctype},
        {"many elements", tmxTerrainMap(repeated("<a/>", pastElements)), many},
        {"many elements behind a quote in a DOCTYPE comment",
         tmxTerrainMap(repeated("<a/>", pastElements), commentQuote), doctype},
        {"many elements behind a quote in a DOCTYPE instruction",
         tmxTerrainMap(repeated("<a/>", pastElements), instructionQuote), doctype},
        {"a DOCTYPE without declarations",
         tmxTerrainMap(nested(10), declaration + "<!DOCTYPE map>\n"), ""},
        // libxml2 decodes UTF-16 by its byte order mark or its first '<'.
        {"UTF-16 with a byte order mark, deep in properties",
         utf16(tmxTerrainMap(groupsOfProperties(4, 245),
                             "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"),
               true),
         ""},
        {"UTF-16 big-endian without one",
         utf16(tmxTerrainMap("", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"), false), ""},
        // libxml2 stops without a fault where bytes stop decoding: the layer after is not lost.
        {"bytes that stop decoding before the last layer",
         tmxTerrainMap("<layer name=\"a\x0c\"/>", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n"),
         "not well-formed XML: its bytes do not decode in the encoding it names (line 5)"},
        {"a NUL and junk after the map", tmxTerrainMap("") + std::string(1, '\0') + "junk<<<",
         "not well-formed XML (line 6: Extra content at the end of the document)"},
        // A '>' or '/>' in a value of either quote ends nothing, and an '=' in one is no
        // attribute.
        {"single-quoted values holding > and />",
         tmxTerrainMap(repeated(
             "<objectgroup name='x' class='a>b'/><objectgroup name='y' class='c/>d'/>", 150)),
         ""},
        {"single-quoted values holding =",
         tmxTerrainMap(attributes(ImportLimits::mostAttributes, "'a=b'")), ""},
        {"double-quoted values holding =",
         tmxTerrainMap(attributes(ImportLimits::mostAttributes, "\"a=/>b\"")), ""},
        {"one attribute too many",
         tmxTerrainMap(attributes(ImportLimits::mostAttributes + 1, "''")),
         "a tag of its markup holds more than " + std::to_string(ImportLimits::mostAttributes) +
             " attributes, more than the import reads in one tag (line 5)"},
        {"a tag too long",
         tmxTerrainMap("<property name=\"p\" value=\"" +
                       std::string(2 * ImportLimits::longestTag, 'v') + "\"/>"),
         "a tag of its markup runs past " + std::to_string(ImportLimits::longestTag) + " bytes"},
        {"a comment too long",
         tmxTerrainMap("<!--" + std::string(2 * ImportLimits::longestMarkup, 'c') + "-->"),
         "a piece of its markup (a comment, instruction or declaration) runs past " +
             std::to_string(ImportLimits::longestMarkup) + " bytes"},
        // What the map keeps is bounded, whatever the elements' own limit allows.
        {"a tileset too many",
         tmxTerrainMap(
             repeated("<tileset firstgid=\"1\" name=\"t\" tilecount=\"0\" columns=\"0\"/>",
                      ImportLimits::mostTilesets)),
         "it holds more than " + std::to_string(ImportLimits::mostTilesets) + " tilesets"},
        {"a layer too many", tmxTerrainMap(repeated("<objectgroup/>", ImportLimits::mostLayers)),
         "it holds more than " + std::to_string(ImportLimits::mostLayers) + " layers"},
        {"an object too many",
         tmxTerrainMap("<objectgroup>" + repeated("<object/>", ImportLimits::mostObjects + 1) +
                       "</objectgroup>"),
         "it holds more than " + std::to_string(ImportLimits::mostObjects) + " objects"},
        // Nothing is loaded from outside, and nothing declared can grow as it is read.
        {"an external DTD",
         tmxTerrainMap("", declaration + "<!DOCTYPE map SYSTEM \"/etc/passwd\">\n"), ""},
        {"parameter entities",
         tmxTerrainMap("", declaration +
                               "<!DOCTYPE map [<!ENTITY % a \"<!ENTITY b 'bbbbbbbb'>\"> %a;]>\n"),
         doctype},
        {"an external entity",
         tmxTerrainMap("<properties><property name=\"p\" value=\"&x;\"/></properties>",
                       declaration + "<!DOCTYPE map [<!ENTITY x SYSTEM \"/etc/passwd\">]>\n"),
         doctype},
        {"default attributes",
         tmxTerrainMap("", declaration + "<!DOCTYPE map [<!ATTLIST a b CDATA \"c\">]>\n"), doctype},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelFile read = levelOfMap(written(c.map).string());
        if (c.because.empty()) {
            ASSERT_EQ(read.error, "");
            EXPECT_EQ(formatLevel(read.grid), level);
        } else {
            EXPECT_NE(read.error.find(c.because), std::string::npos) << read.error;
            EXPECT_TRUE(read.grid.empty());
        }
    }
}

// Each costliest map fills the size limit (the elements and nesting take their own limits); its
// import, read or refused, stays within the bound.
TEST_F(TmxHostile, TheCostliestMapsAreImportedWithinTheMemoryBound) {
    const size_t fill = ImportLimits::mostFileBytes - 4096;
    const auto filled = [fill](const std::string& piece) {
        return repeated(piece, static_cast<long long>(fill / piece.size()));
    };
    std::string counted = "<p";
    for (int i = 0; i < ImportLimits::mostAttributes; ++i) {
        counted += " a" + std::to_string(i) + "=\"\"";
    }
    const std::string objectName(ImportLimits::longestName, 'n');
    const struct {
        const char* name;
        std::function<std::string()> map;
    } cases[] = {
        {"many attributes",
         [&] { return tmxTerrainMap("<properties>" + filled(counted + "/>") + "</properties>"); }},
        {"many elements with attributes",
         [&] {
             return tmxTerrainMap(
                 "<properties>" +
                 repeated("<p a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\"/>", 1350000) +
                 "</properties>");
         }},
        {"the deepest nesting taken",
         [&] {
             const std::string deepest = nested(ImportLimits::deepestNesting - 1);
             return tmxTerrainMap(repeated(
                 deepest, ImportLimits::mostElements / (ImportLimits::deepestNesting - 1) - 1));
         }},
        {"the largest layer text",
         [&] {
             const std::string cells = repeated("1,", 5) + std::string(fill - 1000, ' ') + "1";
             std::string text = tmxTerrainMap("");
             const std::string csv = "11,12,13,0,0,10";
             return text.replace(text.find(csv), csv.size(), cells);
         }},
        {"as many named objects as kept",
         [&] {
             return tmxTerrainMap("<objectgroup name=\"o\">" +
                                  repeated("<object name=\"" + objectName + "\" x=\"1\" y=\"2\"/>",
                                           ImportLimits::mostObjects) +
                                  "</objectgroup>");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = written(c.map());
        ASSERT_LE(fs::file_size(file), static_cast<std::uintmax_t>(ImportLimits::mostFileBytes));
        if (!peakMemoryIsTheWorks) {
            levelOfMap(file.string());
            continue;
        }
        const std::optional<long> peak = peakKibibytesOf([&file] { levelOfMap(file.string()); });
        ASSERT_TRUE(peak.has_value());
        EXPECT_LE(*peak, mostKibibytes);
    }
}

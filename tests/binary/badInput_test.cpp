// The real game started with one of its files broken. A broken sheet gives one line per load
// that failed, a broken shader one report block per failed stage and one for the link, a broken
// level is read as far as it makes sense without a word; in every case the game still opens its
// window and draws sky, and Escape ends it with status 0: no crash, no hang.
#include "glContext.h"
#include "support/gameProcess.h"
#include "support/pictures.h"
#include "support/runtimeTreeCopy.h"
#include "support/testFiles.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr double startUpTimeout = WaitLimit::window;
constexpr double slowLevelTimeout = 300; // s, for a level of 100,000 blocks in a sanitised build
// Any sky at all means the frame loop cleared and swapped at least once.
constexpr double leastSkyShare = 0.01;
constexpr int cloudCount = 51;

const char* const vertexShader = "../shaders/shader.vert";
const char* const fragmentShader = "../shaders/shader.frag";
const char* const playerSheet = "../art/player/playerAnim.png";
const char* const enemySheet = "art/hostiles/enemyAnim1.png";
const char* const terrainSheet = "../art/terrain/dirt.png";
const char* const cloudSheet = "../art/background/CloudsBDayZefrondix.png";
const char* const levelFile = "../terrainFile/terrain.txt";

const std::string compileReport = "| ERROR::SHADER: Compile-time error: Type: ";
const std::string linkReport = "| ERROR::Shader: Link-time error: Type: PROGRAM";
const std::string reportRule = " -- --------------------------------------------------- -- ";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What the game printed, split into the cloud trace lines of a normal start and its reports: each
// shader report block counts as its header line alone, since the driver writes the log inside it.
struct Printed {
    int cloudLines = 0;
    std::vector<std::string> reports;
};

Printed readPrinted(const std::string& output) {
    Printed printed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (isCloudLine(line)) {
            ++printed.cloudLines;
            continue;
        }
        printed.reports.push_back(line);
        if (line.rfind(compileReport, 0) == 0 || line.rfind(linkReport, 0) == 0) {
            std::string logLine;
            while (std::getline(lines, logLine) && logLine != reportRule) {
            }
            if (logLine != reportRule) {
                printed.reports.push_back("(report block never closed)");
            }
        }
    }
    return printed;
}

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.connected()) << "no virtual display"; }

    // Starts the game in the broken tree, waits for a frame with sky in it, ends it with Escape,
    // and returns what it printed.
    Printed playBriefly(double timeout = startUpTimeout) {
        GameProcess game(tree.bin().string());
        XWindow window = display.waitForWindow("Game", timeout, [&] { return !game.running(); });
        EXPECT_NE(window, 0u) << "no window; the game " << (game.running() ? "hangs" : "ended")
                              << "\n"
                              << game.output() << game.errors();
        if (window == 0) {
            return readPrinted(game.output());
        }

        auto skyShare = [](const Screenshot& shot) {
            return 1.0 - drawnShare(shot, 0, 0, shot.width, shot.height);
        };
        const Screenshot shot = display.grabUntil(
            [&](const Screenshot& current) {
                return !game.running() || skyShare(current) >= leastSkyShare;
            },
            timeout);
        EXPECT_GE(skyShare(shot), leastSkyShare) << "no frame with sky was drawn";
        EXPECT_TRUE(game.running())
            << "the game ended by itself, status " << game.exitStatus() << "\n"
            << game.output() << game.errors();

        // Held until the game is gone: a slow frame must still see the key down.
        display.pressKey("Escape");
        const bool ended = game.waitForExit(timeout);
        display.releaseKey("Escape");
        EXPECT_TRUE(ended) << "Escape did not end the game";
        EXPECT_EQ(game.exitStatus(), 0) << game.output() << game.errors();
        EXPECT_EQ(game.errors(), "");

        Printed printed = readPrinted(game.output());
        EXPECT_EQ(printed.cloudLines, cloudCount) << game.output();
        return printed;
    }

    RuntimeTreeCopy tree;
    VirtualDisplay display;
};

// ---- Shader sources ----------------------------------------------------------------------------

enum class SourceDamage { Missing, Empty, SyntaxError };
const char* const sourceDamageNames[] = {"Missing", "Empty", "SyntaxError"};

struct ShaderFile {
    const char* name;
    const char* path;
    const char* stage;
};

// Readable parameters in test listings and failures.
void PrintTo(const ShaderFile& shader, std::ostream* out) {
    *out << shader.path;
}
void PrintTo(SourceDamage damage, std::ostream* out) {
    *out << sourceDamageNames[static_cast<int>(damage)];
}

class BrokenShader : public BadInputTest,
                     public ::testing::WithParamInterface<std::tuple<ShaderFile, SourceDamage>> {};

TEST_P(BrokenShader, ReportsTheStageAndTheLinkAndKeepsClearingTheSky) {
    const auto [shader, damage] = GetParam();
    const fs::path file = tree.file(shader.path);
    switch (damage) {
    case SourceDamage::Missing:
        fs::remove(file);
        break;
    case SourceDamage::Empty:
        writeBytes(file, "");
        break;
    case SourceDamage::SyntaxError:
        writeBytes(file, "#version 330 core\nvoid main() { this is not GLSL; }\n");
        break;
    }

    std::vector<std::string> reports = playBriefly().reports;

    std::vector<std::string> expected;
    if (damage == SourceDamage::Missing) {
        expected.push_back(std::string("ERROR::SHADER: Failed to read shader files: \"") +
                           shader.path + "\"");
    }
    const std::string stageReport = compileReport + shader.stage;
    // Whether an empty source fails to compile or only to link is the driver's choice.
    const bool compiledEmpty =
        damage != SourceDamage::SyntaxError &&
        std::find(reports.begin(), reports.end(), stageReport) == reports.end();
    if (!compiledEmpty) {
        expected.push_back(stageReport);
    }
    expected.push_back(linkReport);
    EXPECT_EQ(reports, expected);
}

const ShaderFile shaderFiles[] = {{"Vertex", vertexShader, "VERTEX"},
                                  {"Fragment", fragmentShader, "FRAGMENT"}};
const SourceDamage sourceDamages[] = {SourceDamage::Missing, SourceDamage::Empty,
                                      SourceDamage::SyntaxError};

std::string
shaderRowName(const ::testing::TestParamInfo<std::tuple<ShaderFile, SourceDamage>>& info) {
    return std::string(std::get<0>(info.param).name) +
           sourceDamageNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachStage, BrokenShader,
                         ::testing::Combine(::testing::ValuesIn(shaderFiles),
                                            ::testing::ValuesIn(sourceDamages)),
                         shaderRowName);

// ---- Sprite sheets -----------------------------------------------------------------------------

enum class ImageDamage { Missing, Empty, Truncated, NotAPicture, ClaimsHugeSize, OverGlLimit };
const char* const imageDamageNames[] = {"Missing",     "Empty",          "Truncated",
                                        "NotAPicture", "ClaimsHugeSize", "OverGlLimit"};

struct SheetFile {
    const char* name;
    const char* path;
    int loads; // every cloud decodes the sheet again
};

void PrintTo(const SheetFile& sheet, std::ostream* out) {
    *out << sheet.path;
}
void PrintTo(ImageDamage damage, std::ostream* out) {
    *out << imageDamageNames[static_cast<int>(damage)];
}

std::string bigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data +
           bigEndian(crc32(type + data));
}

// A well-formed PNG whose header claims 100,000 x 100,000 RGBA pixels, 40 GB decoded, with a tiny
// stream behind it.
std::string hugeClaimPng() {
    const uint32_t side = 100000;
    const std::string header = bigEndian(side) + bigEndian(side) + std::string("\x08\x06\0\0\0", 5);
    const std::string emptyStream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", emptyStream) + pngChunk("IEND", "");
}

// 0 when there is no GL context to ask.
int glTextureLimit() {
    GLint limit = 0;
    if (ensureGlContext() != nullptr) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    }
    return limit;
}

class BrokenSheet : public BadInputTest,
                    public ::testing::WithParamInterface<std::tuple<SheetFile, ImageDamage>> {};

TEST_P(BrokenSheet, IsReportedOncePerLoadAndTheRestOfTheSceneStillDraws) {
    const auto [sheet, damage] = GetParam();
    const fs::path file = tree.file(sheet.path);
    std::string reason;
    switch (damage) {
    case ImageDamage::Missing:
        fs::remove(file);
        reason = "can't fopen";
        break;
    case ImageDamage::Empty:
        writeBytes(file, "");
        reason = "unknown image type";
        break;
    case ImageDamage::Truncated: {
        const std::string whole = readBytes(file);
        writeBytes(file, whole.substr(0, whole.size() / 2));
        reason = "outofdata";
        break;
    }
    case ImageDamage::NotAPicture:
        writeBytes(file, "Not a picture: a note someone saved under the sheet's name.\n");
        reason = "unknown image type";
        break;
    case ImageDamage::ClaimsHugeSize:
        writeBytes(file, hugeClaimPng());
        reason = "too large";
        break;
    case ImageDamage::OverGlLimit: {
        // One row, one pixel wider than the driver allows: small to decode, impossible to upload.
        const int limit = glTextureLimit();
        ASSERT_GT(limit, 0);
        const int width = limit + 1;
        const std::vector<unsigned char> pixels(static_cast<size_t>(width) * 4, 0xff);
        ASSERT_NE(stbi_write_png(file.c_str(), width, 1, 4, pixels.data(), width * 4), 0);
        reason = std::to_string(width) + " x 1 exceeds the largest texture this GL allows (" +
                 std::to_string(limit) + ")";
        break;
    }
    }

    const std::vector<std::string> expected(sheet.loads, std::string("Failed to load texture \"") +
                                                             sheet.path + "\": " + reason);
    EXPECT_EQ(playBriefly().reports, expected);
}

const SheetFile sheetFiles[] = {{"Player", playerSheet, 1},
                                {"Enemy", enemySheet, 1},
                                {"Terrain", terrainSheet, 1},
                                {"Clouds", cloudSheet, cloudCount}};
const ImageDamage imageDamages[] = {ImageDamage::Missing,        ImageDamage::Empty,
                                    ImageDamage::Truncated,      ImageDamage::NotAPicture,
                                    ImageDamage::ClaimsHugeSize, ImageDamage::OverGlLimit};

std::string sheetRowName(const ::testing::TestParamInfo<std::tuple<SheetFile, ImageDamage>>& info) {
    return std::string(std::get<0>(info.param).name) +
           imageDamageNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachSheet, BrokenSheet,
                         ::testing::Combine(::testing::ValuesIn(sheetFiles),
                                            ::testing::ValuesIn(imageDamages)),
                         sheetRowName);

// ---- The level ---------------------------------------------------------------------------------

constexpr size_t megabyte = 1 << 20;

struct LevelCase {
    const char* name;
    // Given the shipped level's text, returns the broken one; null removes the file.
    std::function<std::string(const std::string& shipped)> rewrite;
    double timeout;
};

void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.name;
}

class BrokenLevel : public BadInputTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BrokenLevel, IsReadAsFarAsItMakesSenseAndTheGameGoesOn) {
    const LevelCase& level = GetParam();
    const fs::path file = tree.file(levelFile);
    if (level.rewrite) {
        writeBytes(file, level.rewrite(readBytes(file)));
    } else {
        fs::remove(file);
    }
    // The level is read silently: whatever it holds becomes blocks or empty space.
    EXPECT_EQ(playBriefly(level.timeout).reports, std::vector<std::string>());
}

const LevelCase levelCases[] = {
    {"Missing", nullptr, startUpTimeout},
    {"Empty", [](const std::string&) { return std::string(); }, startUpTimeout},
    {"BinaryGarbage",
     [](const std::string&) {
         std::mt19937 bytes(20240611);
         std::string garbage(256 * 1024, '\0');
         for (char& byte : garbage) {
             byte = static_cast<char>(bytes() & 0xff);
         }
         return garbage;
     },
     startUpTimeout},
    // A first line of 1 MB sets a width of half a million columns over the shipped rows; then
    // one 1 MB number, 1 MB of blanks and 1 MB of letters.
    {"OneMegabyteLines",
     [](const std::string& shipped) {
         return repeated("0 ", megabyte / 2) + "\n" + shipped + repeated("7", megabyte) + "\n" +
                repeated(" \t", megabyte / 2) + "\n" + repeated("x", megabyte) + "\n";
     },
     startUpTimeout},
    // Codes at and past the 32-bit limits, and a sign, below the shipped rows: those that fit
    // become blocks of a wrapped-around tile, the first that does not ends its row.
    {"CodesPast32Bits",
     [](const std::string& shipped) {
         return shipped + "1 4294967295 2147483647 2147483648 2147483638 4294967296 1\n" +
                "99999999999999999999999999 1\n18446744073709551617 1\n-1 5\n4294967295\n";
     },
     startUpTimeout},
    // Under the shipped first row, the other rows cut to lengths from none to past its width.
    {"RaggedGrid",
     [](const std::string& shipped) {
         std::istringstream rows(shipped);
         std::string ragged;
         int y = 0;
         for (std::string row; std::getline(rows, row); ++y) {
             const size_t keep = (static_cast<size_t>(y) * 97) % (row.size() + 60);
             if (y == 0) {
                 ragged += row;       // the first row sets the width
             } else if (y % 7 != 0) { // every seventh line is left empty
                 ragged +=
                     keep <= row.size() ? row.substr(0, keep) : row + repeated(" 3", keep / 4);
             }
             ragged += "\n";
         }
         return ragged;
     },
     startUpTimeout},
    {"AMillionEmptyCells",
     [](const std::string&) { return repeated(repeated("0 ", 1000) + "\n", 1000); },
     startUpTimeout},
    // 100,000 blocks, every one drawn every frame: a wide first row of empty space sets the
    // width, then 50 solid rows of 2000 under the player's start.
    {"AHundredThousandBlocks",
     [](const std::string&) {
         return repeated("0 ", 2000) + "\n" + repeated("\n", 52) +
                repeated(repeated("1 ", 2000) + "\n", 50);
     },
     slowLevelTimeout},
};

INSTANTIATE_TEST_SUITE_P(EachDamage, BrokenLevel, ::testing::ValuesIn(levelCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

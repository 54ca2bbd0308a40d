// The Tiled import's worst inputs, each as large as the import takes (a 64 MB map), in both
// formats: the time readTiledMap takes on each, and the most memory it holds (peak_MB, measured
// in a forked child of its own, which starts from the few MB this process holds). Each label
// says whether the map was read or why it was refused: a worst input is as costly either way.
#include "tiled/importLimits.h"
#include "tiled/tiledFile.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
// Every input fills the map file's limit, less a margin for the map around it.
constexpr size_t fillBytes = ImportLimits::mostFileBytes - 4096;
constexpr int side = 1000; // tiles: the largest level, 1000 x 1000

// Distinct attribute or key names, shortest first: a, b, ..., ba, bb, ...
std::string nameOf(size_t index) {
    std::string name;
    do {
        name += static_cast<char>('a' + index % 26);
        index /= 26;
    } while (index > 0);
    return name;
}

// Repeats piece into whole pieces until fill bytes are taken.
std::string filled(const std::string& piece, size_t bytes = fillBytes) {
    std::string all;
    all.reserve(bytes);
    while (all.size() + piece.size() <= bytes) {
        all += piece;
    }
    return all;
}

std::string xmlMap(const std::string& inside) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
           "orientation=\"orthogonal\" infinite=\"0\" width=\"" +
           std::to_string(side) + "\" height=\"" + std::to_string(side) +
           "\" tilewidth=\"16\" tileheight=\"16\">\n<tileset firstgid=\"1\" name=\"t\" "
           "tilewidth=\"16\" tileheight=\"16\" tilecount=\"100\" columns=\"10\"/>\n" +
           inside + "</map>\n";
}

std::string jsonMap(const std::string& fields) {
    return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"infinite\":false,\"width\":" +
           std::to_string(side) + ",\"height\":" + std::to_string(side) +
           ",\"tilewidth\":16,\"tileheight\":16,\"tilesets\":[{\"firstgid\":1,\"name\":\"t\","
           "\"tilewidth\":16,\"tileheight\":16,\"tilecount\":100,\"columns\":10}]" +
           fields + "}";
}

// Tags of as many of the shortest distinct attributes as the reader counts and takes.
std::string xmlManyAttributes() {
    std::string tag = "<p";
    for (int i = 0; i < ImportLimits::mostAttributes; ++i) {
        tag += " " + nameOf(static_cast<size_t>(i)) + "=\"\"";
    }
    return xmlMap("<properties>" + filled(tag + "/>") + "</properties>");
}

// Tags of attributes each just within one of the chunks libxml2 is handed, after a line break
// that hides it from the count: the most attributes a tag can hold past the count.
std::string xmlChunkAttributes() {
    std::string tag = "\n<p";
    for (size_t i = 0; tag.size() + 16 < ImportLimits::xmlChunkBytes; ++i) {
        tag += " " + nameOf(i) + "=\"\"";
    }
    tag += std::string(ImportLimits::xmlChunkBytes - tag.size() - 2, ' ') + "/>";
    std::string map = xmlMap("<properties>");
    map = map.substr(0, map.size() - 7); // "</map>\n"
    // The reader hands libxml2 the first 4 bytes alone, then whole chunks.
    map += std::string(ImportLimits::xmlChunkBytes - (map.size() - 4) % ImportLimits::xmlChunkBytes,
                       ' ');
    return map + filled(tag, fillBytes - map.size()) + "</properties></map>\n";
}

// As many elements of seven attributes each as fit.
std::string xmlManyElements() {
    return xmlMap("<properties>" +
                  filled("<p a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\"/>",
                         std::min<size_t>(fillBytes, 48 * (ImportLimits::mostElements - 100))) +
                  "</properties>");
}

// Nesting to just within the limit, over and over.
std::string xmlDeepest() {
    std::string open, close;
    for (int i = 0; i < ImportLimits::deepestNesting - 2; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return xmlMap("<properties>" + filled(open + close) + "</properties>");
}

// The largest level's one layer, its CSV spaced out to the file's limit.
std::string xmlLargestLayer() {
    const std::string cells = filled("1, ", 3 * static_cast<size_t>(side) * side);
    const std::string padding(fillBytes - cells.size() - 200, ' ');
    return xmlMap("<layer name=\"terrain\" width=\"" + std::to_string(side) + "\" height=\"" +
                  std::to_string(side) + "\"><data encoding=\"csv\">" +
                  cells.substr(0, cells.size() - 2) + padding + "</data></layer>\n");
}

// As many objects as the import keeps, each with the longest name it keeps.
std::string xmlObjects() {
    const std::string name(ImportLimits::longestName, 'n');
    std::string objects;
    for (long long i = 0; i < ImportLimits::mostObjects; ++i) {
        objects += "<object name=\"" + name + "\" x=\"1\" y=\"2\"/>";
    }
    return xmlMap("<objectgroup name=\"o\">" + objects + "</objectgroup>");
}

std::string jsonManyKeys() {
    std::string keys = "{";
    for (size_t i = 0; keys.size() < fillBytes - 64; ++i) {
        keys += (i == 0 ? "\"" : ",\"") + nameOf(i) + "\":0";
    }
    return jsonMap(",\"p\":" + keys + "}");
}

std::string jsonManyElements() {
    const std::string items = filled("{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7},");
    return jsonMap(",\"p\":[" + items.substr(0, items.size() - 1) + "]");
}

std::string jsonDeepest() {
    std::string open, close;
    for (int i = 0; i < ImportLimits::deepestNesting - 2; ++i) {
        open += "[";
        close += "]";
    }
    const std::string nests = filled(open + close + ",");
    return jsonMap(",\"p\":[" + nests.substr(0, nests.size() - 1) + "]");
}

std::string jsonLargestLayer() {
    const std::string cells = filled("1, ", 3 * static_cast<size_t>(side) * side);
    const std::string padding(fillBytes - cells.size() - 400, ' ');
    return jsonMap(",\"layers\":[{\"type\":\"tilelayer\",\"name\":\"terrain\",\"width\":" +
                   std::to_string(side) + ",\"height\":" + std::to_string(side) + ",\"data\":[" +
                   cells.substr(0, cells.size() - 2) + padding + "]}]");
}

// The inputs' folder, gone when the benchmarks end.
struct InputFolder {
    fs::path path;
    InputFolder() {
        std::string made = "/tmp/importBenchmarks-XXXXXX";
        if (::mkdtemp(made.data()) == nullptr) {
            std::abort();
        }
        path = made;
    }
    ~InputFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

// The input written to a file of its own, made once.
fs::path inputFile(const std::string& name, const std::function<std::string()>& make) {
    static const InputFolder folder;
    const fs::path file = folder.path / name;
    if (!fs::exists(file)) {
        std::ofstream(file, std::ios::binary) << make();
    }
    return file;
}

// The most memory one import holds, in MB, read in a child of its own; 0 when it failed.
double peakMegabytesOf(const fs::path& map) {
    const pid_t child = ::fork();
    if (child == 0) {
        readTiledMap(map.string());
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return 0;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void importOf(benchmark::State& state, const char* name, std::string (*make)()) {
    const fs::path map = inputFile(name, make);
    std::string refusal;
    for (auto _ : state) {
        const TiledMap read = readTiledMap(map.string());
        refusal = read.error;
        benchmark::DoNotOptimize(read.tileLayers.data());
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(map)) / 1e6;
    state.counters["peak_MB"] = peakMegabytesOf(map);
    state.SetLabel(refusal.empty() ? "read" : "refused: " + refusal.substr(0, 90));
}
} // namespace

#define IMPORT_BENCHMARK(input)                                                                    \
    BENCHMARK_CAPTURE(importOf, input, #input, input)->Unit(benchmark::kMillisecond)->Iterations(3)

IMPORT_BENCHMARK(xmlManyAttributes);
IMPORT_BENCHMARK(xmlChunkAttributes);
IMPORT_BENCHMARK(xmlManyElements);
IMPORT_BENCHMARK(xmlDeepest);
IMPORT_BENCHMARK(xmlLargestLayer);
IMPORT_BENCHMARK(xmlObjects);
IMPORT_BENCHMARK(jsonManyKeys);
IMPORT_BENCHMARK(jsonManyElements);
IMPORT_BENCHMARK(jsonDeepest);
IMPORT_BENCHMARK(jsonLargestLayer);

BENCHMARK_MAIN();

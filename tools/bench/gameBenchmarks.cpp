// In-process timings of the game's own code: the per-frame simulation step, reading and building
// the level, and loading the cloud sheet. Runs from bin/, where the game's relative paths resolve,
// with a hidden GL context (blocks and textures are GL objects).
#include "glContext.h"
#include "levelGenerator.h"

#include "enemy.h"
#include "logic/resourceManager.h"
#include "logic/spriteRenderer.h"
#include "player.h"
#include "sceneStart.h"
#include "simulation.h"
#include "world.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char* const shippedLevel = "../terrainFile/terrain.txt";
const char* const cloudSheet = "../art/background/CloudsBDayZefrondix.png";
constexpr int cloudCount = 51; // fifty small clouds and the large one, each loading the sheet
const glm::vec2 blockSize{32.0f, 32.0f};
constexpr float frameTime = 1.0f / 60.0f; // s

// The sizes measured; 0 stands for the shipped level.
const std::vector<int64_t> levelSizes = {0, 100, 1000, 10000, 100000};

// Besides the mean and median of the repetitions, their fastest: on a machine shared with other
// work, the run least disturbed is the closest to what the code itself costs.
void withFastest(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& runs) {
        return *std::min_element(runs.begin(), runs.end());
    });
}

// Where a generated level is written for World to read, which only takes a file name.
std::string levelPath(int64_t blocks) {
    if (blocks == 0) {
        return shippedLevel;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench-level-" +
                             std::to_string(blocks) + ".txt";
    std::ofstream(path) << generateLevel(static_cast<std::size_t>(blocks));
    return path;
}

std::string levelText(int64_t blocks) {
    if (blocks == 0) {
        std::ifstream file(shippedLevel);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    return generateLevel(static_cast<std::size_t>(blocks));
}

// Worlds for the simulation step, built once per size and kept, as the game keeps its one.
World& levelWorld(int64_t blocks) {
    static std::map<int64_t, std::unique_ptr<World>> worlds;
    std::unique_ptr<World>& world = worlds[blocks];
    if (!world) {
        const std::string path = levelPath(blocks);
        world = std::make_unique<World>(path.c_str(), blockSize);
        if (blocks != 0) {
            std::remove(path.c_str());
        }
    }
    return *world;
}

// A world's blocks are never freed by the game; a benchmark that builds many must.
void releaseWorld(World& world) {
    for (Object* block : world.objects) {
        glDeleteVertexArrays(1, &block->quadVAO);
        glDeleteBuffers(1, &block->VBO);
        glDeleteBuffers(1, &block->EBO);
        delete block->spriteSheet;
        delete block;
    }
    world.objects.clear();
    glDeleteTextures(1, &world.Sprite.ID);
}

bool needContext(benchmark::State& state) {
    if (ensureGlContext() == nullptr) {
        state.SkipWithError("no GL context (run on a display, e.g. scripts/xvfb-session)");
        return false;
    }
    return true;
}

void labelLevel(benchmark::State& state, std::size_t blocks) {
    state.SetLabel(state.range(0) == 0 ? "shipped level" : "generated level");
    state.counters["blocks"] = static_cast<double>(blocks);
}

// The keys of a scripted run: two seconds running right, two running left, a jump every 80
// frames. The player stays over the ground and goes through every movement state, so the frames
// measured repeat the same mix however many there are.
Controls scriptedKeys(int64_t frame) {
    Controls keys;
    keys.right = frame % 240 < 120;
    keys.left = !keys.right;
    keys.run = true;
    keys.jump = frame % 80 == 0;
    return keys;
}

void BM_SimulationStep(benchmark::State& state) {
    if (!needContext(state)) {
        return;
    }
    World& world = levelWorld(state.range(0));
    Player* player = new Player(SceneStart::playerStart, SceneStart::playerSize);
    Enemy* enemy = new Enemy(SceneStart::enemyStart, SceneStart::enemySize);
    int64_t frame = 0;
    for (auto _ : state) {
        applyControls(scriptedKeys(frame++), *player, *enemy, frameTime);
        advanceActors(player, enemy, world, frameTime);
        benchmark::DoNotOptimize(player->Position);
        benchmark::DoNotOptimize(enemy->Position);
    }
    const double blocks = static_cast<double>(world.objects.size());
    labelLevel(state, world.objects.size());
    state.counters["per_block"] = benchmark::Counter(
        blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete player;
    delete enemy;
}
BENCHMARK(BM_SimulationStep)->Apply(withFastest)->ArgName("blocks")->ArgsProduct({levelSizes});

void BM_ParseTileCodes(benchmark::State& state) {
    const std::string text = levelText(state.range(0));
    std::size_t codes = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        TileGrid grid = parseTileCodes(in);
        codes = 0;
        for (const auto& row : grid) {
            codes += row.size();
        }
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["codes"] = static_cast<double>(codes);
    state.SetLabel(state.range(0) == 0 ? "shipped level" : "generated level");
}
BENCHMARK(BM_ParseTileCodes)
    ->Apply(withFastest)
    ->ArgName("blocks")
    ->ArgsProduct({levelSizes})
    ->Unit(benchmark::kMillisecond);

// Reading the file, parsing it, loading the terrain sheet and making every block's GL objects.
void BM_BuildWorld(benchmark::State& state) {
    if (!needContext(state)) {
        return;
    }
    const std::string path = levelPath(state.range(0));
    std::size_t blocks = 0;
    for (auto _ : state) {
        World world(path.c_str(), blockSize);
        // Waits for the driver, so its deferred work lands in this iteration, not the next.
        glFinish();
        state.PauseTiming();
        blocks = world.objects.size();
        releaseWorld(world);
        glFinish();
        state.ResumeTiming();
    }
    if (state.range(0) != 0) {
        std::remove(path.c_str());
    }
    labelLevel(state, blocks);
    state.counters["per_block"] = benchmark::Counter(static_cast<double>(blocks),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    // What the game itself keeps per block on the heap: the block and its tile sheet (the
    // driver's vertex array and two buffers come on top).
    state.counters["own_bytes_per_block"] = static_cast<double>(sizeof(Object) + sizeof(tileSet));
}
BENCHMARK(BM_BuildWorld)
    ->Apply(withFastest)
    ->UseRealTime()
    ->ArgName("blocks")
    ->ArgsProduct({levelSizes})
    ->Unit(benchmark::kMillisecond);

// What drawing the terrain costs the drawing thread: every block's binds and draw call. The
// matrices are left at zero, so every quad collapses to a point and nothing is rasterised; the
// CPU time of this thread is the cost of handing the blocks to GL, which the real game pays on
// top of filling the screen (the driver's worker threads are not counted).
void BM_DrawWorld(benchmark::State& state) {
    if (!needContext(state)) {
        return;
    }
    World& world = levelWorld(state.range(0));
    Shader shader = ResourceManager::LoadShader("../shaders/shader.vert", "../shaders/shader.frag",
                                                nullptr, "shader");
    shader.Use();
    SpriteRenderer renderer(shader);
    for (auto _ : state) {
        world.drawWorld(renderer);
        glFinish();
    }
    labelLevel(state, world.objects.size());
    state.counters["per_block"] = benchmark::Counter(static_cast<double>(world.objects.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawWorld)
    ->Apply(withFastest)
    ->ArgName("blocks")
    ->ArgsProduct({levelSizes})
    ->Unit(benchmark::kMillisecond);

// What the background's constructor spends on its sheet: every cloud decodes the PNG again and
// uploads its own texture.
void BM_CloudSheetLoads(benchmark::State& state) {
    if (!needContext(state)) {
        return;
    }
    std::vector<GLuint> textures;
    for (auto _ : state) {
        for (int i = 0; i < cloudCount; ++i) {
            textures.push_back(ResourceManager::LoadTexture(cloudSheet, "cloudSheet").ID);
        }
        glFinish();
        state.PauseTiming();
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        textures.clear();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["loads"] = cloudCount;
}
BENCHMARK(BM_CloudSheetLoads)->Apply(withFastest)->UseRealTime()->Unit(benchmark::kMillisecond);

// One decode of the sheet alone, without GL, to split a load into decoding and uploading.
void BM_CloudSheetDecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(cloudSheet, &width, &height, &channels, 4);
        if (pixels == nullptr) {
            state.SkipWithError("the cloud sheet could not be decoded (run from bin/)");
            return;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}
BENCHMARK(BM_CloudSheetDecodeOnly)->Apply(withFastest)->Unit(benchmark::kMillisecond);

// The one shader program of Game::init: read, compile and link.
void BM_ShaderLoad(benchmark::State& state) {
    if (!needContext(state)) {
        return;
    }
    for (auto _ : state) {
        Shader shader = ResourceManager::LoadShader("../shaders/shader.vert",
                                                    "../shaders/shader.frag", nullptr, "shader");
        glFinish();
        state.PauseTiming();
        glDeleteProgram(shader.ID);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShaderLoad)->Apply(withFastest)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

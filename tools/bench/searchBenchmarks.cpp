// The level check's cost on the shipped level: one play-through search (landing, then both
// ends) at each rate players' displays give the game, and the whole check as the level tool runs
// it, every search of it together. CPU time of the whole process, since the check runs its
// searches on threads of their own. Runs from bin/ with a hidden GL context: the game's actors
// and blocks make GL objects.
#include "glContext.h"
#include "stdoutCapture.h"

#include "enemy.h"
#include "level/levelFile.h"
#include "player.h"
#include "report/blockBuffersOff.h"
#include "report/levelReport.h"
#include "report/reachSearch.h"
#include "sceneStart.h"
#include "world.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {
const char* const shippedLevel = "../terrainFile/terrain.txt";

struct Shipped {
    std::unique_ptr<World> world;
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    LevelFile file;
};

const Shipped& shipped() {
    static const Shipped level = [] {
        Shipped made;
        captureStdout([&] {
            const BlockBuffersOff noBlockBuffers;
            made.world = std::make_unique<World>(shippedLevel, SceneStart::blockSize);
            made.player = std::make_unique<Player>(SceneStart::playerStart, SceneStart::playerSize);
            made.enemy = std::make_unique<Enemy>(SceneStart::enemyStart, SceneStart::enemySize);
        });
        made.file = readLevelFile(shippedLevel);
        return made;
    }();
    return level;
}

void OneSearch(benchmark::State& state) {
    const Shipped& level = shipped();
    const float frameTime = 1.0f / static_cast<float>(state.range(0));
    const ReachLimits limits = reachLimitsFor(*level.world, *level.player);
    for (auto _ : state) {
        World world = *level.world;
        Player player = *level.player;
        Enemy enemy = *level.enemy;
        ReachSearch search(world, limits, frameTime);
        const bool reached = search.land(player, enemy) && search.reachEnd(player, enemy, +1) &&
                             search.reachEnd(player, enemy, -1);
        if (!reached) {
            state.SkipWithError("the search no longer reaches both ends of the shipped level");
        }
    }
}
BENCHMARK(OneSearch)->Arg(240)->Arg(144)->Arg(60)->Arg(30)->Unit(benchmark::kMillisecond);

void WholeCheck(benchmark::State& state) {
    const Shipped& level = shipped();
    for (auto _ : state) {
        LevelReport report;
        captureStdout([&] {
            report = checkLevel(level.file.grid, *level.world, playersFrameTimes,
                                [](const ReportLine&) {});
        });
        if (!report.allHold()) {
            state.SkipWithError("the shipped level no longer passes the check");
        }
    }
}
BENCHMARK(WholeCheck)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (ensureGlContext() == nullptr) {
        std::cerr << "search_benchmarks: no hidden GL context" << std::endl;
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

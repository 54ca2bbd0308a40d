// artgen: draws the game's four sprite sheets.
//
//   artgen <output-dir>
//
// writes <output-dir>/art/{player/playerAnim, hostiles/enemyAnim1, terrain/dirt,
// background/CloudsBDayZefrondix}.png. The drawing is fully deterministic, so running it
// on the repository root reproduces the committed sheets exactly.
#include "sheets.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-dir>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    struct Sheet {
        const char* path;
        std::function<artgen::Image()> make;
    };
    const Sheet sheets[] = {
        {"art/player/playerAnim.png", artgen::makePlayerSheet},
        {"art/hostiles/enemyAnim1.png", artgen::makeEnemySheet},
        {"art/terrain/dirt.png", artgen::makeTerrainSheet},
        {"art/background/CloudsBDayZefrondix.png", artgen::makeCloudSheet},
    };
    for (const Sheet& sheet : sheets) {
        fs::path out = root / sheet.path;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "artgen: cannot create %s: %s\n",
                         out.parent_path().string().c_str(), ec.message().c_str());
            return 1;
        }
        if (!sheet.make().writePng(out.string())) {
            std::fprintf(stderr, "artgen: cannot write %s\n", out.string().c_str());
            return 1;
        }
    }
    return 0;
}

// artgen: draws the game's four sprite sheets and its desktop icon.
//
//   artgen <output-dir>
//
// writes <output-dir>/art/{player/playerAnim, hostiles/enemyAnim1, terrain/dirt,
// background/CloudsBDayZefrondix}.png and <output-dir>/desktop/icons/hicolor/<n>x<n>/apps/
// platformer.png at each icon size. The drawing is fully deterministic, so running it on the
// repository root reproduces the committed pictures exactly.
#include "sheets.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-dir>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    struct Sheet {
        std::string path;
        std::function<artgen::Image()> make;
    };
    std::vector<Sheet> sheets = {
        {"art/player/playerAnim.png", artgen::makePlayerSheet},
        {"art/hostiles/enemyAnim1.png", artgen::makeEnemySheet},
        {"art/terrain/dirt.png", artgen::makeTerrainSheet},
        {"art/background/CloudsBDayZefrondix.png", artgen::makeCloudSheet},
    };
    for (int size : artgen::kIconSizes) {
        const std::string side = std::to_string(size);
        sheets.push_back({"desktop/icons/hicolor/" + side + "x" + side + "/apps/platformer.png",
                          [size] { return artgen::makeIcon(size); }});
    }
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

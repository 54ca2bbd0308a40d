/*
 * Drives the Tiled map editor for tests. A session gets a throwaway home folder holding its
 * settings and an extension script that edits the opened map, saves it and then writes a mark
 * file; a shell command runs Tiled off screen and watches for that mark. Other helpers tell
 * whether Tiled is installed, copy the files that editing needs into another root, and dismiss the
 * dialog about unsaved changes by keyboard.
 */
#include "support/tiledSession.h"

#include "support/testFiles.h"
#include "support/waitFor.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr double look = 0.05;                        // s between looks for the mark
// A window of 10 s, for example, would give 200 looks.
constexpr int looks = int(WaitLimit::window / look); // for Tiled to open, edit and save
} // namespace

// The action is pasted as JavaScript into the handler, where map is the opened tile map. Status 0
// means the mark was written, not that Tiled itself exited with 0.
CommandRun editedInTiled(const fs::path& map, const std::string& action) {
    TempDirectory home("tiledSession");
    if (home.path().empty()) {
        return {-1, {"no folder for Tiled's settings"}};
    }
    fs::create_directories(home.path() / "tiled" / "extensions");
    fs::create_directories(home.path() / "mapeditor.org");
    std::ofstream(home.path() / "mapeditor.org" / "tiled.conf")
        << "[Install]\nDisplayNews=false\nCheckForUpdates=false\n";
    const fs::path mark = home.path() / "saved";
    // The mark comes after the save in the script, so seeing it means the save was already
    // triggered. An asset that is not a tile map returns early and leaves no mark. The stream is a
    // temporary, closed at the end of the statement, so the script is complete on disk before
    // Tiled starts.
    std::ofstream(home.path() / "tiled" / "extensions" / "designer.js")
        << "tiled.assetOpened.connect(function (map) {\n"
           "    if (!map.isTileMap) return;\n"
        << action
        << "\n    tiled.trigger(\"Save\");\n"
           "    var mark = new TextFile("
        << quoted(mark)
        << ", TextFile.WriteOnly);\n"
           "    mark.write(\"saved\");\n"
           "    mark.commit();\n"
           "});\n";
    const std::string folder = quoted(home.path());
    // Tiled runs in the background with its process id kept in $tiled. The loop ends when the mark
    // appears, when kill -0 finds Tiled gone, or when the looks run out. Tiled is then killed and
    // waited for, so it no longer uses the home folder when that is removed, and the last test for
    // the mark sets the command's status.
    return runCommand("env QT_QPA_PLATFORM=offscreen HOME=" + folder +
                      " XDG_CONFIG_HOME=" + folder + " XDG_DATA_HOME=" + folder +
                      " XDG_RUNTIME_DIR=" + folder + " tiled --new-instance " +
                      quoted(fs::absolute(map)) + " >/dev/null 2>&1 & tiled=$!; for _ in $(seq " +
                      std::to_string(looks) + "); do [ -e " + quoted(mark) +
                      " ] && break; kill -0 $tiled 2>/dev/null || "
                      "break; sleep " +
                      std::to_string(look) +
                      "; done; kill $tiled 2>/dev/null; wait $tiled 2>/dev/null; "
                      "[ -e " +
                      quoted(mark) + " ]");
}

bool tiledInstalled() {
    return runCommand("command -v tiled >/dev/null").status == 0;
}

void copyEditingTree(const fs::path& root) {
    for (const char* folder :
         {"scripts", "terrainFile", "docs", "art/terrain", "tools/levelmap/tiled-extension"}) {
        // copy_file does not make missing folders, so they come first. It also throws when the
        // target exists, so root must not hold these files yet.
        fs::create_directories(root / folder);
    }
    for (const char* file :
         {"scripts/edit-level", "scripts/play-map", "scripts/xvfb-session",
          "terrainFile/terrain.txt", "terrainFile/terrain.tsx", "docs/level-map.png",
          "art/terrain/dirt.png", "tools/levelmap/tiled-extension/check-this-map.js"}) {
        fs::copy_file(fs::path(SOURCE_DIR) / file, root / file);
    }
}

::testing::AssertionResult discardUnsavedChanges(VirtualDisplay& display, XWindow dialog) {
    // Key presses go to the window that has the focus, so without this they could land outside the
    // dialog.
    const ::testing::AssertionResult focused = display.focusOnceViewable(dialog, WaitLimit::input);
    if (!focused) {
        return focused;
    }
    // Save is the default button; Discard is next to it.
    for (const char* key : {"Tab", "space"}) {
        display.pressKey(key);
        display.releaseKey(key);
    }
    return waitFor("Tiled's \"Unsaved Changes\" dialog to go once Discard was pressed",
                   WaitLimit::input, [&] { return !display.viewable(dialog); });
}

#pragma once

#include "support/commandRun.h"
#include "support/virtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The real Tiled, on no display, with its settings, session and extensions in a folder of its own
// that goes with it and the news and update checks off (no network). It opens the map; a script
// extension runs action (JavaScript in which map is the opened TileMap) and then Tiled's own
// Save, as a designer's hands would. Tiled cannot quit from a script before its event loop runs,
// so the script leaves a mark and Tiled is stopped when it appears, or after the wait for a window.
// The status is 0 when the map was saved.
CommandRun editedInTiled(const std::filesystem::path& map, const std::string& action);

// Whether the Debian package tiled is installed, for a test to skip saying so when it is not.
bool tiledInstalled();

// The part of the source tree scripts/edit-level works in, copied under root: the scripts, the
// level with its tileset and picture, the terrain sheet and the Tiled extension.
void copyEditingTree(const std::filesystem::path& root);

// The designer's answer to the dialog the real Tiled shows when a map with unsaved changes
// closes: Discard, from the keyboard, once the dialog has the focus. Passes once it has gone.
::testing::AssertionResult discardUnsavedChanges(VirtualDisplay& display, XWindow dialog);

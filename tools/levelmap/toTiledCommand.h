#pragma once

#include <string>

// Writes a Tiled map of a level: XML for a .tmx path, JSON for .tmj or .json, through the
// tileset at tilesetPath (named in the map relative to the map's folder). File work only: no
// display, no GL. A map path that is the level or the tileset, or holds anything but a Tiled map,
// is refused (see outputPath.h). Returns the exit status; nothing is written when anything is
// refused.
int levelToTiled(const std::string& levelPath, const std::string& mapPath,
                 const std::string& tilesetPath);

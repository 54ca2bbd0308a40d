#include "fromTiledCommand.h"

#include "level/levelWriter.h"
#include "reportCommand.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

int levelFromTiled(const std::string& mapPath, const std::string& levelPath, float frameTime) {
    const LevelFile level = levelOfMap(mapPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const std::string failure = replaceFile(levelPath, formatLevel(level.grid));
    if (!failure.empty()) {
        return unusableBecause(failure);
    }
    return reportOnLevel(levelPath, std::string(), frameTime);
}

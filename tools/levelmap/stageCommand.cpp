#include "stageCommand.h"

#include "level/autoTile.h"
#include "level/levelWriter.h"
#include "tiled/tiledLevel.h"
#include "toolStatus.h"

int stageLevelOfMap(const std::string& mapPath, const std::string& levelPath) {
    const LevelFile level = levelOfMap(mapPath);
    if (!level.error.empty()) {
        return unusableBecause(level.error);
    }
    const std::string failure = replaceFile(levelPath, formatLevel(autoTile(level.grid)));
    return failure.empty() ? ToolStatus::fine : unusableBecause(failure);
}

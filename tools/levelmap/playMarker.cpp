#include "playMarker.h"

#include "tiled/tiledLevel.h"

std::optional<MapPoint> playFromHereMarker(const std::vector<TiledObjectLayer>& objectLayers) {
    for (const TiledObjectLayer& layer : objectLayers) {
        if (layer.name != TiledLevelLayers::playFromHere || layer.objects.empty()) {
            continue;
        }
        const TiledObject& marker = layer.objects.front();
        return MapPoint{marker.x + marker.width / 2.0,
                        marker.showsTile ? marker.y : marker.y + marker.height};
    }
    return std::nullopt;
}

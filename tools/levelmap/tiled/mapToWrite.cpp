/*
 * Builds the map in memory, appending layers in drawing order and numbering layers and objects as
 * they come.
 */
#include "mapToWrite.h"

#include <utility>

MapToWrite::MapToWrite(int width, int height, int tileWidth, int tileHeight, std::uint32_t firstGid,
                       std::string tilesetSource)
    : columns(width), rows(height), tileW(tileWidth), tileH(tileHeight), first(firstGid),
      tileset(std::move(tilesetSource)) {}

size_t MapToWrite::addTileLayer(const std::string& name, std::vector<std::uint32_t> gids) {
    MapLayerToWrite layer;
    // Taken before the push, as it is the current size plus one: the layer at place 0 gets id 1.
    layer.id = nextLayerId();
    layer.name = name;
    layer.isTileLayer = true;
    layer.gids = std::move(gids);
    written.push_back(std::move(layer));
    return written.size() - 1;
}

size_t MapToWrite::addObjectLayer(const std::string& name, bool locked) {
    MapLayerToWrite layer;
    layer.id = nextLayerId();
    layer.name = name;
    layer.locked = locked;
    written.push_back(std::move(layer));
    return written.size() - 1;
}

void MapToWrite::addObject(size_t layer, MapObjectToWrite object) {
    // Counted over the whole map, so objects in different layers never share an id; any id the
    // caller set is replaced.
    object.id = ++objects;
    written.at(layer).objects.push_back(std::move(object));
}

// The level checks over the engine's TMX reader.
#include "tools/levelcheck/LevelCheck.hpp"

#include <memory>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"

namespace levelcheck {
namespace {

using namespace pxe::addons::editors::tiled;

std::string describe(const TiledError& error) {
    return error.where().empty() ? error.reason() : error.where() + ": " + error.reason();
}

void checkTileLayer(const TiledMap& map, TiledTileLayer& layer, std::vector<std::string>& problems) {
    const std::string where = "layer \"" + layer.name + "\": ";
    if (layer.width != map.width || layer.height != map.height)
        problems.push_back(where + "is " + std::to_string(layer.width) + " x " +
                           std::to_string(layer.height) + " cells, the map " + std::to_string(map.width) +
                           " x " + std::to_string(map.height));
    try {
        layer.get_tileArray();
    } catch (const TiledError& error) {
        problems.push_back(describe(error));
    }
    const std::optional<std::string> tileset = layer.properties->get("tileset");
    if (!tileset)
        problems.push_back(where + "has no property \"tileset\"");
    else if (!map.getTileSet(*tileset))
        problems.push_back(where + "names the tileset \"" + *tileset + "\", which the map does not have");
}

}  // namespace

std::vector<std::string> checkLevel(const std::string& assetId) {
    std::vector<std::string> problems;
    try {
        TiledMap map(assetId);
        bool tileLayers = false, entities = false, enemies = false;
        for (const auto& layer : map.layers) {
            if (layer->type == TiledLayerType::TILE) {
                tileLayers = true;
                checkTileLayer(map, static_cast<TiledTileLayer&>(*layer), problems);
            } else if (layer->type == TiledLayerType::OBJECT) {
                entities = entities || layer->name == "entities";
                enemies = enemies || layer->name == "enemies";
            }
        }
        if (!tileLayers) problems.push_back("the map has no tile layer");
        if (!entities) problems.push_back("the map has no object layer \"entities\"");
        if (!enemies) problems.push_back("the map has no object layer \"enemies\"");
    } catch (const TiledError& error) {
        problems.push_back(describe(error));
    }
    return problems;
}

}  // namespace levelcheck

// LevelMapSource: the embedded maps, read through the Tiled reader.
#include "game/helpers/LevelMapSource.hpp"

#include "engine/addons/editors/tiled/TiledMap.hpp"

namespace helpers {

std::unique_ptr<pxe::addons::editors::tiled::TiledMap> EmbeddedLevelMaps::load(
    const std::string& assetId) const {
    return std::make_unique<pxe::addons::editors::tiled::TiledMap>(assetId);
}

}  // namespace helpers

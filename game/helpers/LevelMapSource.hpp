// LevelMapSource: where the level catalogue reads its maps: the embedded assets in the game, small
// fixtures in tests.
#pragma once
#include <memory>
#include <string>

namespace pxe::addons::editors::tiled {
class TiledMap;
}

namespace helpers {

class LevelMapSource {
public:
    virtual ~LevelMapSource() = default;
    // The map under that asset id; throws when it is missing or cannot be read.
    virtual std::unique_ptr<pxe::addons::editors::tiled::TiledMap> load(const std::string& assetId) const = 0;
};

// The maps embedded in the executable ("assets/data/s1-1.tmx" ...).
class EmbeddedLevelMaps final : public LevelMapSource {
public:
    std::unique_ptr<pxe::addons::editors::tiled::TiledMap> load(const std::string& assetId) const override;
};

}  // namespace helpers

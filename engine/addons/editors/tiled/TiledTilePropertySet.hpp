// TiledTilePropertySet: the properties and animation frames of one tile of a tileset.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/addons/editors/tiled/TiledPropertySet.hpp"

namespace pxe::addons::editors::tiled {

class TiledTilePropertySet : public TiledPropertySet {
public:
    // One step of a tile's animation.
    struct AnimationFrame {
        std::int32_t tileID;  // local id of the tile shown
        double duration;      // as written (the editor writes milliseconds)
    };

    explicit TiledTilePropertySet(std::int32_t tileId) : tileID(tileId) {}

    void addAnimationFrame(std::int32_t tileId, double duration) {
        animationFrames.push_back({tileId, duration});
    }

    std::int32_t tileID;
    std::vector<AnimationFrame> animationFrames;
};

}  // namespace pxe::addons::editors::tiled

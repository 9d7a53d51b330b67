// PxTileblock: a solid, immovable, inactive block sprite of a given position and size.
#pragma once

#include <cstdint>

#include "engine/PxSprite.hpp"

namespace pxe::tile {

// Its graphic is width x height of colour 0 (transparent black): a wall that collides but shows nothing.
class PxTileblock : public PxSprite {
public:
    PxTileblock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
};

}  // namespace pxe::tile

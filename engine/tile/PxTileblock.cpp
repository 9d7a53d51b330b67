// The block sprite: a transparent graphic of its size, never updated and never pushed.
#include "engine/tile/PxTileblock.hpp"

namespace pxe::tile {

PxTileblock::PxTileblock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : PxSprite(x, y) {
    makeGraphic(width, height, 0);
    active = false;
    immovable = true;
    moves = false;
}

}  // namespace pxe::tile

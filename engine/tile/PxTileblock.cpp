// The block sprite: a transparent graphic of its size, never updated and never pushed.
#include "engine/tile/PxTileblock.hpp"

namespace pxe::tile {

PxTileblock::PxTileblock(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_)
    : PxSprite(x_, y_) {
    makeGraphic(width_, height_, 0);
    active = false;
    immovable = true;
    moves = false;
}

}  // namespace pxe::tile

// The shared tile object of one tile index.
#include "engine/tile/PxTile.hpp"

#include "engine/graphics/frames/PxFrame.hpp"

namespace pxe::tile {

// Sets up a tile that collisions cannot push and motion never updates, because one object stands
// for many cells; destroy drops its map, frame and callback before the base class cleans up.
PxTile::PxTile(PxTilemap* tilemap_, std::int32_t index_, double width_, double height_, bool visible_,
               std::int32_t allowCollisions_)
    : PxObject(0, 0, width_, height_), tilemap(tilemap_), index(index_) {
    immovable = true;
    moves = false;
    set_visible(visible_);
    set_allowCollisions(allowCollisions_);
}

void PxTile::destroy() {
    callbackFunction = nullptr;
    tilemap = nullptr;
    frame = nullptr;
    PxObject::destroy();
}

}  // namespace pxe::tile

// The shared tile object of one tile index.
#include "engine/tile/PxTile.hpp"

#include "engine/graphics/frames/PxFrame.hpp"

namespace pxe::tile {

PxTile::PxTile(PxTilemap* tilemap, std::int32_t index, double width, double height, bool visible,
               std::int32_t allowCollisions)
    : PxObject(0, 0, width, height), tilemap(tilemap), index(index) {
    immovable = true;
    moves = false;
    set_visible(visible);
    set_allowCollisions(allowCollisions);
}

void PxTile::destroy() {
    callbackFunction = nullptr;
    tilemap = nullptr;
    frame = nullptr;
    PxObject::destroy();
}

}  // namespace pxe::tile

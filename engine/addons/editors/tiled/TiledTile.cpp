// TiledTile: the flag bits of a raw cell value.
#include "engine/addons/editors/tiled/TiledTile.hpp"

namespace pxe::addons::editors::tiled {

// Splits a raw cell value into id, flips and rotation at construction. The raw value is stored
// first because both resolve steps read it back from tileID.
TiledTile::TiledTile(std::uint32_t originalId) : tileID(static_cast<std::int32_t>(originalId)), tilesetID(0) {
    tilesetID = resolveTilesetID();
    resolveFlipAndRotation();
}

std::int32_t TiledTile::resolveTilesetID() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(tileID) & FLAGS_MASK);
}

void TiledTile::resolveFlipAndRotation() {
    const auto raw = static_cast<std::uint32_t>(tileID);
    const bool h = raw & FLIPPED_HORIZONTAL, v = raw & FLIPPED_VERTICAL, d = raw & FLIPPED_DIAGONAL;
    if (!d) {
        isFlipHorizontally = h;
        isFlipVertically = v;
        return;
    }
    // With the diagonal bit set, 0xA0000005 (diagonal and horizontal) becomes id 5 with ROTATE_90
    // and no flips.
    isFlipHorizontally = h && v;
    isFlipVertically = !h && !v;
    rotate = (h && !v) ? ROTATE_90 : ROTATE_270;
}

}  // namespace pxe::addons::editors::tiled

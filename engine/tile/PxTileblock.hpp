// PxTileblock: a solid, immovable sprite whose picture is its rectangle covered with tiles picked at random
// from a tile sheet, some cells optionally left empty.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"

namespace pxe::graphics::frames {
class PxTileFrames;
}

namespace pxe::tile {

// Starts as width x height of colour 0 (transparent black): a wall that collides but shows nothing.
class PxTileblock : public PxSprite {
public:
    PxTileblock(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // Tile size 0: square tiles of the sheet's shorter side. Nothing when the sheet yields no graphic.
    PxTileblock& loadTiles(const graphics::PxGraphicSource& tileGraphic, std::int32_t tileWidth = 0,
                           std::int32_t tileHeight = 0, std::int32_t empties = 0);
    // Grows the block to whole tiles, then fills each cell from PxG.random (row by row); a cell stays empty
    // with chance empties / (frames + empties).
    PxTileblock& loadFrames(const std::shared_ptr<graphics::frames::PxTileFrames>& tileFrames,
                            std::int32_t empties = 0);
    // Stamps frame index of the sheet at cell (column, row); nothing before tiles were loaded.
    void setTile(std::int32_t column, std::int32_t row, std::int32_t index);
    void destroy() override;

    // The brush that holds the tile frames; the block owns it.
    std::shared_ptr<PxSprite> tileSprite;
};

}  // namespace pxe::tile

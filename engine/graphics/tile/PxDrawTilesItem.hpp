// PxDrawTilesItem: a batch of quads of one graphic, laid out for the kit's drawTiles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/tile/PxDrawBaseItem.hpp"

namespace pxe::graphics::tile {

// Per quad, in this order: tx, ty; the frame's region x, y, width, height in the graphic's bitmap; a, b, c,
// d; the red, green and blue multipliers (colored batches only); alpha (1 without a transform). So 11 numbers
// a quad, 14 when colored, drawn with flags 56 or 60 plus the blend bits.
class PxDrawTilesItem : public PxDrawBaseItem {
public:
    static constexpr std::int32_t FLAGS = 56;          // alpha 8 + 2 x 2 transform 16 + source rectangle 32
    static constexpr std::int32_t COLORED_FLAGS = 60;  // the same with colour 4
    static constexpr std::int32_t QUAD_SIZE = 11;
    static constexpr std::int32_t COLORED_QUAD_SIZE = 14;

    PxDrawTilesItem() { type = PxDrawItemType::TILES; }

    // matrix already holds the whole placement on the camera. A colored batch needs a transform with every
    // quad. A destroyed frame (no region) adds nothing.
    void addQuad(const frames::PxFrame& frame, const kit::Matrix& matrix,
                 const kit::ColorTransform* transform = nullptr) override;
    // Writes at position, growing drawData when needed.
    void setNext(double value);
    // One drawTiles call with count = position, counted in PxTilesheet::_DRAWCALLS; nothing without quads
    // or outside tile rendering.
    void render(IPxDrawTarget& camera) override;
    // position 0 and no shader; drawData keeps its numbers and capacity, and later quads overwrite them.
    void reset() override;
    void dispose() override;

    std::int32_t get_numTiles() const { return position / (colored ? COLORED_QUAD_SIZE : QUAD_SIZE); }
    std::int32_t get_numVertices() const override { return 4 * get_numTiles(); }
    std::int32_t get_numTriangles() const override { return 2 * get_numTiles(); }

    std::vector<double> drawData;
    // Valid entries of drawData, and the next write index.
    std::int32_t position = 0;
    // Compared by the camera when matching batches; never drawn with.
    std::shared_ptr<const void> shader;
};

}  // namespace pxe::graphics::tile

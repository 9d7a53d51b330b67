// PxDrawTilesItem: appending quads and handing them to the kit's tile drawing.
#include "engine/graphics/tile/PxDrawTilesItem.hpp"

#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"

namespace pxe::graphics::tile {

// Packs quads into one flat list of doubles and submits the filled part in a single drawTiles
// call. addQuad and setNext write at position and advance it, so position, not the size of
// drawData, marks where the valid numbers end. colored must stay fixed while a batch fills,
// because render picks one set of flags for the whole list. reset rewinds position for the next
// batch, while dispose replaces the list with an empty one.
void PxDrawTilesItem::addQuad(const frames::PxFrame& frame, const kit::Matrix& matrix,
                              const kit::ColorTransform* transform) {
    if (!frame.frame) return;
    const math::PxRect& region = *frame.frame;
    const bool rgb = colored && transform;
    const double alpha = transform ? transform->alphaMultiplier : 1.0;
    const auto at = static_cast<std::size_t>(position);
    // The whole quad written in place, drawData grown once: this runs for every sprite of every frame.
    const std::size_t count = rgb ? COLORED_QUAD_SIZE : QUAD_SIZE;
    // With position 22 an uncolored quad needs 33 entries. Growing happens before the pointer is
    // taken, since a resize may move the storage.
    if (drawData.size() < at + count) drawData.resize(at + count);
    double* out = drawData.data() + at;
    *out++ = matrix.tx;
    *out++ = matrix.ty;
    *out++ = region.x;
    *out++ = region.y;
    *out++ = region.width;
    *out++ = region.height;
    *out++ = matrix.a;
    *out++ = matrix.b;
    *out++ = matrix.c;
    *out++ = matrix.d;
    if (rgb) {
        *out++ = transform->redMultiplier;
        *out++ = transform->greenMultiplier;
        *out++ = transform->blueMultiplier;
    }
    *out = alpha;
    position += static_cast<std::int32_t>(count);
}

void PxDrawTilesItem::setNext(double value) {
    const auto at = static_cast<std::size_t>(position);
    if (at < drawData.size())
        drawData[at] = value;
    else
        drawData.push_back(value);
    ++position;
}

void PxDrawTilesItem::render(IPxDrawTarget& camera) {
    if (!PxGraphicsHost::isRenderTile() || position <= 0 || !graphics) return;
    const std::int32_t flags = (colored ? COLORED_FLAGS : FLAGS) | blending;
    const bool smooth = camera.get_antialiasing() || antialiasing;
    // position goes along as the count because drawData may still hold numbers of an earlier,
    // longer batch behind it.
    camera.get_canvasGraphics().drawTiles(*graphics->get_tilesheet(), drawData, smooth, flags, position);
    ++PxTilesheet::_DRAWCALLS;
}

void PxDrawTilesItem::reset() {
    PxDrawBaseItem::reset();
    position = 0;
    shader = nullptr;
}

void PxDrawTilesItem::dispose() {
    PxDrawBaseItem::dispose();
    drawData = {};
    shader = nullptr;
}

}  // namespace pxe::graphics::tile

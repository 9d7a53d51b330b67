// PxDrawTilesItem: appending quads and handing them to the kit's tile drawing.
#include "engine/graphics/tile/PxDrawTilesItem.hpp"

#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"

namespace pxe::graphics::tile {

void PxDrawTilesItem::addQuad(const frames::PxFrame& frame, const kit::Matrix& matrix,
                              const kit::ColorTransform* transform) {
    if (!frame.frame) return;
    const math::PxRect& region = *frame.frame;
    setNext(matrix.tx);
    setNext(matrix.ty);
    setNext(region.x);
    setNext(region.y);
    setNext(region.width);
    setNext(region.height);
    setNext(matrix.a);
    setNext(matrix.b);
    setNext(matrix.c);
    setNext(matrix.d);
    if (colored && transform) {
        setNext(transform->redMultiplier);
        setNext(transform->greenMultiplier);
        setNext(transform->blueMultiplier);
    }
    setNext(transform ? transform->alphaMultiplier : 1.0);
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

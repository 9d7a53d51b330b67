// PxDrawBaseItem: blend bits and the base batch's reset and release.
#include "engine/graphics/tile/PxDrawBaseItem.hpp"

#include "kit/Tilesheet.hpp"

namespace pxe::graphics::tile {

// A mode without a case gives the same 0 as no mode at all, so the result can't tell them apart.
std::int32_t PxDrawBaseItem::blendToInt(std::optional<kit::BlendMode> blend) {
    if (!blend) return 0;
    switch (*blend) {
        case kit::BlendMode::MULTIPLY:
            return kit::Tilesheet::TILE_BLEND_MULTIPLY;
        case kit::BlendMode::SCREEN:
            return kit::Tilesheet::TILE_BLEND_SCREEN;
        case kit::BlendMode::ADD:
            return kit::Tilesheet::TILE_BLEND_ADD;
        case kit::BlendMode::SUBTRACT:
            return kit::Tilesheet::TILE_BLEND_SUBTRACT;
        default:
            return 0;
    }
}

// Colored, hasColorOffsets, blending and type keep their old values, so whoever reuses the batch
// must set them. Clearing nextTyped drops this batch's hold on the rest of its chain, so take that
// link first if the chain is still needed.
void PxDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void PxDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    type.reset();
    nextTyped = nullptr;
}

void PxDrawBaseItem::render(IPxDrawTarget&) {}

void PxDrawBaseItem::addQuad(const frames::PxFrame&, const kit::Matrix&, const kit::ColorTransform*) {}

}  // namespace pxe::graphics::tile

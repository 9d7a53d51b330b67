// The block sprite: random tiles stamped into a graphic of its own.
#include "engine/tile/PxTileblock.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/util/PxSpriteUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::tile {

PxTileblock::PxTileblock(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_)
    : PxSprite(x_, y_) {
    makeGraphic(width_, height_, 0, true);
    active = false;
    immovable = true;
    moves = false;
}

PxTileblock& PxTileblock::loadTiles(const graphics::PxGraphicSource& tileGraphic, std::int32_t tileWidth,
                                    std::int32_t tileHeight, std::int32_t empties) {
    if (!PxG::bitmap) return *this;
    const auto cached = PxG::bitmap->add(tileGraphic);
    if (!cached) return *this;
    const std::int32_t sheetWidth = cached->width, sheetHeight = cached->height;
    if (tileWidth == 0) tileWidth = std::min(sheetWidth, sheetHeight);
    if (tileHeight == 0) tileHeight = std::min(tileWidth, sheetHeight);
    return loadFrames(
        graphics::frames::PxTileFrames::fromGraphic(cached, math::PxPoint::get(tileWidth, tileHeight)),
        empties);
}

PxTileblock& PxTileblock::loadFrames(const std::shared_ptr<graphics::frames::PxTileFrames>& tileFrames,
                                     std::int32_t empties) {
    if (!tileFrames) return *this;
    if (!tileSprite) tileSprite = std::make_shared<PxSprite>(0, 0);
    tileSprite->set_frames(tileFrames);

    const std::int32_t tileWidth = kit::toInt32(tileSprite->get_width());
    const std::int32_t tileHeight = kit::toInt32(tileSprite->get_height());
    if (tileWidth <= 0 || tileHeight <= 0) return *this;
    const double choices = static_cast<double>(tileSprite->numFrames) + empties;

    double newWidth = get_width(), newHeight = get_height();
    const bool growX = std::fmod(newWidth, tileWidth) != 0;
    const bool growY = std::fmod(newHeight, tileHeight) != 0;
    if (growX) newWidth = kit::toInt32(newWidth / tileWidth + 1) * static_cast<double>(tileWidth);
    if (growY) newHeight = kit::toInt32(newHeight / tileHeight + 1) * static_cast<double>(tileHeight);
    if (growX || growY)
        makeGraphic(kit::toInt32(newWidth), kit::toInt32(newHeight), 0, true);
    else if (const auto self = std::dynamic_pointer_cast<PxSprite>(weak_from_this().lock()))
        util::PxSpriteUtil::fill(self, 0);

    const std::int32_t columns = kit::toInt32(get_width() / tileWidth);
    const std::int32_t rows = kit::toInt32(get_height() / tileHeight);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            if (PxG::random->float_() * choices <= empties) continue;
            tileSprite->animation->randomFrame();
            tileSprite->drawFrame();
            stamp(tileSprite, column * tileWidth, row * tileHeight);
        }
    }
    dirty = true;
    return *this;
}

void PxTileblock::setTile(std::int32_t column, std::int32_t row, std::int32_t index) {
    if (!tileSprite) return;
    tileSprite->animation->set_frameIndex(index);
    stamp(tileSprite, column * kit::toInt32(tileSprite->get_width()),
          row * kit::toInt32(tileSprite->get_height()));
    dirty = true;
}

void PxTileblock::destroy() {
    if (tileSprite) tileSprite->destroy();
    tileSprite = nullptr;
    PxSprite::destroy();
}

}  // namespace pxe::tile

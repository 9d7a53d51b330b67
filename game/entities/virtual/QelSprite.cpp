// QelSprite: the base sprite of every object placed in a level.
#include "game/entities/virtual/QelSprite.hpp"

#include <cmath>

#include "game/Reg.hpp"
#include "kit/Int32.hpp"

namespace entities::virtuals {

QelSprite::QelSprite(double x_, double y_, const std::optional<pxe::graphics::PxGraphicSource>& picture)
    : PxSprite(x_, y_, picture) {
    roundPosition();
    get_tileCoords();
}

void QelSprite::roundPosition() {
    const double sx = Reg::TILE_WIDTH * 0.5;
    const double sy = Reg::TILE_HEIGHT * 0.5;
    set_x(kit::floorInt32(x / sx + 0.5) * sx);
    set_y(kit::floorInt32(y / sy + 0.5) * sy);
}

void QelSprite::setFixedValues() {
    fixWidth = kit::toInt32(width);
    fixHeight = kit::toInt32(height);
    fixCenterH = kit::floorInt32(width * 0.5);
    fixCenterV = kit::floorInt32(height * 0.5);
}

QelSprite::TileCoords& QelSprite::get_tileCoords() {
    tileCoords.x = kit::toInt32(x / Reg::TILE_WIDTH);
    tileCoords.y = kit::toInt32(y / Reg::TILE_HEIGHT);
    return tileCoords;
}

void QelSprite::kill() {
    // Empty while the object is still being constructed (no owner yet).
    sigKilled.dispatch(std::static_pointer_cast<QelSprite>(weak_from_this().lock()));
    PxSprite::kill();
}

void QelSprite::destroy() {
    sigKilled.destroy();
    PxSprite::destroy();
}

}  // namespace entities::virtuals

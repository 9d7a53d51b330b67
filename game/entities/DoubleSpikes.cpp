// DoubleSpikes: hanging spikes that drop onto the player.
#include "game/entities/DoubleSpikes.hpp"

#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/entities/Player.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/QEL.hpp"
#include "game/states/IPlayWorld.hpp"
#include "kit/Int32.hpp"

namespace entities {

// Waits on the ceiling with its hitbox on the lower half of the picture, then runs through
// release, hitbox flip and landing, each guarded by a flag in update(). The player is looked up
// here and again in update() when not there yet; until one is found nothing else runs. The flip
// comes before the landing, so that the upper half comes to rest on the floor and the lower half
// sinks into it.
DoubleSpikes::DoubleSpikes(double x_, double y_, const std::optional<pxe::graphics::PxGraphicSource>& picture)
    : QelSprite(x_, y_, picture) {
    loadGraphic(IMAGE);
    _halfHeight = kit::floorInt32(frameHeight / 2.0);
    setSize(frameWidth, _halfHeight);
    offset->set(0, _halfHeight);
    set_immovable(true);
    if (auto* world = states::playWorld()) _player = world->levelPlayer();
    setFixedValues();
}

bool DoubleSpikes::playerBeneath() const {
    const double px = _player->x;
    const double pw = _player->width;
    // True when the player's left or right edge lies strictly between the spikes' sides: for
    // spikes from 32 to 48, a player from 40 to 52 counts, one from 48 to 60 does not.
    const bool overlaps = (px > x && x + width > px) || (px + pw > x && x + width > px + pw);
    return overlaps && _player->y > y;
}

void DoubleSpikes::update(double elapsed) {
    if (!_player) {
        if (auto* world = states::playWorld()) _player = world->levelPlayer();
        return;
    }
    if (_onCeiling && playerBeneath()) {
        // Not set again afterwards, so the spikes drop once.
        _onCeiling = false;
        set_immovable(false);
        _falling = true;
        acceleration->y = Reg::GRAVITY;
    }
    if (!_flipped) {
        auto* const world = states::playWorld();
        const std::int32_t column = kit::toInt32(x / Reg::TILE_WIDTH);
        const std::int32_t row = kit::toInt32(y / Reg::TILE_HEIGHT);
        // Tests the cell below the one that holds the hitbox's top: with tiles 16 high, y 40 is in
        // row 2 and row 3 is tested.
        if (world && world->solidCells() && world->solidCells()->isSolid(column, row + 1)) flipHitbox();
    }
    if (_falling && justTouched(FLOOR)) {
        helpers::QEL::shakeCamera();
        _falling = false;
        sigLanded.dispatch(std::static_pointer_cast<DoubleSpikes>(shared_from_this()));
        set_immovable(true);
        velocity->set(0, 0);
        // Clears the gravity set at release, which would otherwise go on building up speed.
        acceleration->set(0, 0);
    }
    QelSprite::update(elapsed);
}

void DoubleSpikes::flipHitbox() {
    if (_flipped) return;
    _flipped = true;
    offset->set(0, 0);
    // Moving up by what the offset lost keeps the picture still: with a half height of 16, y 40
    // and offset 16 draw from 24, and so do y 24 and offset 0.
    set_y(y - _halfHeight);
}

void DoubleSpikes::destroy() {
    sigLanded.destroy();
    QelSprite::destroy();
}

}  // namespace entities

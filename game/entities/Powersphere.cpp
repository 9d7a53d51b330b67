// Powersphere: the orb that carries a gem's power to the player.
#include "game/entities/Powersphere.hpp"

#include "engine/math/PxPoint.hpp"
#include "engine/util/PxSpriteUtil.hpp"
#include "game/Reg.hpp"
#include "game/entities/Player.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {

namespace {
constexpr std::int32_t SIZE = 8;
constexpr double HOMING = 6;            // px/s per pixel of distance
constexpr double CLOSE_HOMING = 12;     // the same within CLOSE
constexpr double CLOSE_SQUARED = 1024;  // 32 px
constexpr double ARRIVED_SQUARED = 64;  // 8 px
}  // namespace

// The disc is drawn in white and then tinted, so one drawing serves every effect; the effect needs
// an entry in Reg::COLORMAP.
Powersphere::Powersphere(double x_, double y_, enums::PikonEffects effect)
    : QelSprite(x_, y_), _effect(effect) {
    const auto canvas = std::make_shared<pxe::PxSprite>();
    canvas->makeGraphic(SIZE, SIZE, pxe::util::PxColor::TRANSPARENT, true);
    pxe::util::PxSpriteUtil::drawCircle(canvas, SIZE / 2, SIZE / 2, SIZE / 2, pxe::util::PxColor::WHITE);
    loadGraphic(canvas->get_pixels());
    set_color(Reg::COLORMAP.at(effect));
    setSize(SIZE, SIZE);
    setFixedValues();
    kill();
}

void Powersphere::update(double elapsed) {
    if (_target) {
        const double dx = _target->x - x;
        const double dy = _target->y - y;
        // Speed follows the distance between the top-left corners, so the orb slows as it nears:
        // 50 px away gives 300 px/s. Inside the close range the doubled factor replaces this, 20
        // px giving 240 px/s.
        velocity->set(dx * HOMING, dy * HOMING);
        const double ox = (_target->x + _target->origin->x) - (x + origin->x);
        const double oy = (_target->y + _target->origin->y) - (y + origin->y);
        // Left squared to spare a root; both limits it is compared with are squared as well, and
        // it is measured between the origins, not the corners.
        const double squared = ox * ox + oy * oy;
        if (squared < CLOSE_SQUARED) {
            velocity->set(dx * CLOSE_HOMING, dy * CLOSE_HOMING);
            if (squared < ARRIVED_SQUARED) dissolve();
        }
    }
    QelSprite::update(elapsed);
}

// Without a play state the target stays null and the orb does not home; a later call can still set
// it.
void Powersphere::emit() {
    if (auto* world = states::playWorld(); !_target && world) _target = world->levelPlayer();
}

// A target that is not a Player receives nothing, but the orb is killed all the same.
void Powersphere::dissolve() {
    if (_target) {
        if (const auto player = std::dynamic_pointer_cast<Player>(_target)) player->setPowerup(_effect);
    }
    kill();
}

}  // namespace entities

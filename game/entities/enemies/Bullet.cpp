// Bullet: a turret's shot.
#include "game/entities/enemies/Bullet.hpp"

#include "engine/math/PxPoint.hpp"
#include "engine/util/PxColor.hpp"

namespace entities {

namespace {
// Builds an opaque green bar whose hitbox matches its picture; the shot gets its speed only when
// launch is called.
constexpr std::int32_t WIDTH = 16;
constexpr std::int32_t HEIGHT = 4;
constexpr pxe::util::PxColor GREEN = static_cast<std::int32_t>(0xFF00FF00u);
}  // namespace

Bullet::Bullet(double x_, double y_) : QelSprite(x_, y_) {
    makeGraphic(WIDTH, HEIGHT, GREEN);
    setSize(WIDTH, HEIGHT);
    setFixedValues();
}

void Bullet::launch(std::int32_t speed) {
    // The sign picks the direction: −300 flies left, 300 right.
    velocity->x = speed;
}

}  // namespace entities

// Barrel: an explosive keg.
#include "game/entities/Barrel.hpp"

#include "game/Reg.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {

namespace {
constexpr std::int32_t HITBOX_WIDTH = 12;
constexpr std::int32_t INSET = 2;  // pixels from the tile's left edge to the hitbox
}  // namespace

Barrel::Barrel(double x_, double y_) : Pikonable(x_, y_) {
    set_pickupable(true);
    canBeSkewered = true;
    explosive = true;
    bonks = true;
    _canBounce = true;
    acceleration->y = Reg::GRAVITY;
    numExplosions = 2;
    loadGraphic(IMAGE);
    setSize(HITBOX_WIDTH, height);
    offset->set(INSET, 0);
    set_x(x + INSET);
    setFixedValues();
}

void Barrel::checkIfInSolid() {
    auto* const world = states::playWorld();
    if (!alive || !world || !world->solidCells()) return;
    const auto cell = get_tileCoords();
    if (world->solidCells()->isSolid(cell.x, cell.y)) kill();
}

void Barrel::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handlePikonHit(weapon);
}

// A barrel already blown up stays gone: a weapon that lets go of it later must not set it off again.
void Barrel::handleHitWall(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handleHitWall(weapon);
    if (alive) kill();
}

void Barrel::unskewer() {
    if (alive) kill();
}

}  // namespace entities

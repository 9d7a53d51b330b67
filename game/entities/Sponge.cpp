// Sponge: a soft block that the player carries, throws, skewers and bounces on.
#include "game/entities/Sponge.hpp"

#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 12;
constexpr std::int32_t HITBOX_HEIGHT = 8;
}  // namespace

Sponge::Sponge(double x_, double y_) : Pikonable(x_, y_) {
    set_pickupable(true);
    canBeSkewered = true;
    explosive = false;
    bonks = false;
    _canBounce = true;
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    setSize(FRAME_WIDTH, HITBOX_HEIGHT);
    // Skips the top 4 of the frame's 12 rows, so the 8-pixel hitbox covers the lower part of the
    // picture.
    offset->set(0, FRAME_HEIGHT - HITBOX_HEIGHT);
    animation->add("default", Frames{0}, 1, true);
    animation->add("bounce", Frames{2, 1, 0, 3, 4, 3, 0, 1, 0}, 30, false);
    animation->play("default");
    acceleration->y = Reg::GRAVITY;
    // height must already be the hitbox's 8 here, so this has to follow setSize.
    set_y(y + Reg::TILE_HEIGHT - height);
    setFixedValues();
}

void Sponge::trigger() {
    animation->play("bounce");
    if (animation->get_finished()) animation->set_frameIndex(0);
}

// A dx of -1 asks about the left neighbour, 1 about the right one. Without a play state or its
// grid the answer is false.
bool Sponge::overlapsSolidTile(std::int32_t dx) {
    auto* const world = states::playWorld();
    if (!world || !world->solidCells()) return false;
    const auto cell = get_tileCoords();
    return world->solidCells()->isSolid(cell.x + dx, cell.y);
}

// Nothing here clears isOnFloor; that happens only when the sponge is thrown or dropped.
void Sponge::update(double elapsed) {
    if (touching != NONE && wasTouching == NONE) set_solid(true);
    if (justTouched(FLOOR)) isOnFloor = true;
    Pikonable::update(elapsed);
}

// Gives back the fall that handleHitWall switched off; otherwise a sponge freed from a wall would
// keep hanging there.
void Sponge::handlePikonGone() {
    Pikonable::handlePikonGone();
    acceleration->y = Reg::GRAVITY;
}

// The base reaction runs first so that the zeros set here have the last word.
void Sponge::handleHitWall(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handleHitWall(weapon);
    pikonOffset->x = 0;
    velocity->y = 0;
    acceleration->y = 0;
    _dir = 0;
}

// The flag goes down before the flight begins, so nobody bounces on a sponge in the air; update
// sets it again at the next floor contact.
void Sponge::throwPikonable(double speedX) {
    isOnFloor = false;
    Pikonable::throwPikonable(speedX);
}

void Sponge::dropPikonable() {
    isOnFloor = false;
    Pikonable::dropPikonable();
}

}  // namespace entities

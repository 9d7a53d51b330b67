// Pikonable: the base of every level object that the weapon and the player's hands act on.
#include "game/entities/virtual/Pikonable.hpp"

#include "engine/PxObject.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities::virtuals {

namespace {
constexpr double THROW_LIFT = -80;     // px/s upward at a throw
constexpr double BOUNCE_SPEED = -300;  // px/s upward off a spring
constexpr double SOLID_AGAIN = 0.1;    // seconds after a throw
constexpr double PICKUP_AGAIN = 0.3;   // seconds after a throw
}  // namespace

Pikonable::Pikonable(double x_, double y_)
    : QelSprite(x_, y_),
      pikonOffset(std::make_shared<pxe::math::PxPoint>(0, 0)),
      _solidityTimer(std::make_shared<pxe::util::PxTimer>()),
      _pickupTimer(std::make_shared<pxe::util::PxTimer>()) {
    setFixedValues();
}

// The landing test runs before _justBounced is cleared, so the floor contact that triggered a
// bounce does not wipe out the object's sideways speed. Carried objects and those held in a wall
// are exempt too.
void Pikonable::update(double elapsed) {
    if (!carried && !inWall && !_justBounced && justTouched(FLOOR)) {
        velocity->x = 0;
        acceleration->x = 0;
        drag->x = 0;
    }
    if (_justBounced && velocity->y > 0) _justBounced = false;
    QelSprite::update(elapsed);
}

void Pikonable::destroy() {
    // The listeners come off first, because detaching needs the weapon that the reset below
    // forgets.
    if (auto weapon = _pikon.lock()) detachFrom(weapon);
    _pikon.reset();
    sigHit.destroy();
    if (_solidityTimer) _solidityTimer->cancel();
    if (_pickupTimer) _pickupTimer->cancel();
    QelSprite::destroy();
}

// Repeated contact with the attached weapon counts as one hit. A refused hit leaves _pikon
// unchanged, so the same weapon can still be accepted later if it is able to skewer by then.
void Pikonable::hitWith(const std::shared_ptr<Pikon>& weapon) {
    if (!weapon || _pikon.lock() == weapon) return;
    if (!weapon->get_canSkewer() && canBeSkewered) return;
    acceptHit(weapon);
}

// The object must already be owned by a shared_ptr. _pikon is set before sigHit goes out, so its
// listeners and any handlePikonHit override find the weapon attached.
void Pikonable::acceptHit(const std::shared_ptr<Pikon>& weapon) {
    _pikon = weapon;
    const auto self = std::static_pointer_cast<Pikonable>(shared_from_this());
    weapon->sigGone.add({self, &Pikonable::onPikonGone});
    weapon->sigHitWall.add({self, &Pikonable::onHitWall});
    sigHit.dispatch();
    handlePikonHit(weapon);
}

void Pikonable::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    pikonOffset->set(weapon->x - x, weapon->y - y);
}

// The registered listener stays this one method, which detachFrom can name again, while subclasses
// vary the reaction through handlePikonGone.
void Pikonable::onPikonGone() {
    handlePikonGone();
}

void Pikonable::onHitWall(std::shared_ptr<Pikon> weapon) {
    handleHitWall(weapon);
    // Cleared last, so an override of handleHitWall can still read the direction.
    _dir = 0;
}

void Pikonable::handlePikonGone() {
    canCollideWithPikon = true;
    if (auto weapon = _pikon.lock()) detachFrom(weapon);
    inWall = false;
    _pikon.reset();
}

void Pikonable::detachFrom(const std::shared_ptr<Pikon>& weapon) {
    weapon->sigGone.remove({this, &Pikonable::onPikonGone});
    weapon->sigHitWall.remove({this, &Pikonable::onHitWall});
}

void Pikonable::handleHitWall(const std::shared_ptr<Pikon>&) {
    inWall = true;
}

// Without a play world or its grid nothing is solid, so no push takes place.
bool Pikonable::solidAt(double px, double py) const {
    auto* const world = states::playWorld();
    return world && world->solidCells() && world->solidCells()->isPointInSolid(px, py);
}

void Pikonable::pushRightEdgeOut() {
    // The wall is taken to begin at the column after the left edge's. With 16-pixel tiles, x 20
    // and width 14 lie in column 1, so x becomes 32 - 14 = 18. An object already flush with the
    // wall stays put.
    set_x((get_tileCoords().x + 1) * Reg::TILE_WIDTH - fixWidth);
}

void Pikonable::pushLeftEdgeOut() {
    // The left edge moves to the start of the next column: x 44 is in column 2 and becomes 48.
    set_x((get_tileCoords().x + 1) * Reg::TILE_WIDTH);
}

void Pikonable::throwPikonable(double speedX) {
    acceleration->y = 2 * Reg::GRAVITY;
    canCollide = true;
    velocity->y = THROW_LIFT;
    velocity->x = speedX;
    canCollideWithWorld = true;
    canCollideWithPikon = true;
    carried = false;
    set_allowCollisions(ANY);

    // The timers belong to the object, so their callbacks hold it weakly; a strong pointer would
    // make the object keep itself alive.
    const std::weak_ptr<pxe::PxBasic> weak = weak_from_this();
    _solidityTimer->start(SOLID_AGAIN, [weak](pxe::util::PxTimer& timer) {
        if (auto self = weak.lock()) static_cast<Pikonable&>(*self).resetSolidity(timer);
    });
    if (pickupable) {
        // Blocks get_canBePickedUp without touching pickupable, so the object cannot be caught
        // again at once.
        _justThrown = true;
        _pickupTimer->start(PICKUP_AGAIN, [weak](pxe::util::PxTimer&) {
            if (auto self = weak.lock()) static_cast<Pikonable&>(*self)._justThrown = false;
        });
    }

    if (solidAt(x + fixWidth, y)) {
        pushRightEdgeOut();
    } else if (solidAt(x, y)) {
        pushLeftEdgeOut();
    }
    // Uses the x left by the sideways push. An object whose centre is still in a solid cell moves
    // down to the next row, for example from y 33 to 48.
    if (solidAt(x + fixCenterH, y + fixCenterV)) set_y((get_tileCoords().y + 1) * Reg::TILE_HEIGHT);
}

// Unlike a throw, this keeps the vertical speed and starts no timer, so the object can be picked
// up again immediately.
void Pikonable::dropPikonable() {
    velocity->x = 0;
    acceleration->x = 0;
    acceleration->y = 2 * Reg::GRAVITY;
    canCollide = true;
    canCollideWithWorld = true;
    canCollideWithPikon = true;
    carried = false;
    set_solid(true);
    // Dropped high in a jump beside a wall, the item's top can be clear of the wall while one lower corner is
    // in it: that side is pushed out too, or the item hangs in the wall's face. With both lower corners in
    // the wall the item stands in a floor, which the world's separation settles.
    const double bottom = y + fixHeight - 1;
    // The bottom test uses the last pixel row inside the object: standing on a floor at 48 it
    // tests 47. Otherwise an item with one corner over a ledge would be pushed off it.
    const bool topClear = !solidAt(x + fixWidth, y) && !solidAt(x, y);
    const bool rightLow = topClear && solidAt(x + fixWidth, bottom) && !solidAt(x, bottom);
    const bool leftLow = topClear && solidAt(x, bottom) && !solidAt(x + fixWidth, bottom);
    if (solidAt(x + fixWidth, y) || rightLow) pushRightEdgeOut();
    // Not an else, unlike in the throw: with both top corners in solid cells both pushes run, and
    // this one decides the final x.
    if (solidAt(x, y) || leftLow) pushLeftEdgeOut();
}

void Pikonable::bounce() {
    // A vertical speed of exactly 0 passes, so an object whose fall was already stopped by the
    // contact still bounces.
    if (!_canBounce || !pickupable || velocity->y < 0) return;
    _justBounced = true;
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::bounce);
    // A fixed launch speed, so the height of the bounce does not depend on the height of the fall.
    velocity->y = BOUNCE_SPEED;
    acceleration->y = 2 * Reg::GRAVITY;
}

void Pikonable::resetSolidity(pxe::util::PxTimer&) {
    set_solid(true);
}

void Pikonable::resetPickupable(pxe::util::PxTimer&) {
    pickupable = true;
    canBePickedUp = true;
}

bool Pikonable::set_pickupable(bool value) {
    canBePickedUp = value;
    return pickupable = value;
}

bool Pikonable::get_canBePickedUp() const {
    return pickupable && !carried && !inWall && !onBalloon && !_justThrown;
}

}  // namespace entities::virtuals

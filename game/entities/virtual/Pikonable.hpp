// Pikonable: the base of every level object that the weapon and the player's hands act on: hit, stuck in,
// skewered, bounced off, and, when pickupable, carried, thrown and dropped.
#pragma once

#include <memory>

#include "engine/math/PxPoint.hpp"
#include "engine/util/PxTimer.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/PikonEffects.hpp"

namespace entities {
class Pikon;
}

namespace entities::virtuals {

class Pikonable : public QelSprite {
public:
    explicit Pikonable(double x = 0, double y = 0);

    // Clears _justBounced once falling, and stops the slide of an object that has just landed.
    void update(double elapsed) override;
    // Releases the signal, the timers and the listeners on the attached weapon.
    void destroy() override;

    // A weapon hit, from the play state's weapon pass: ignored for the weapon already attached and, for a
    // skewerable object, for a weapon that cannot skewer any more.
    virtual void hitWith(const std::shared_ptr<Pikon>& weapon);
    // The player throws the carried object at speedX px/s (its _dir × 160).
    virtual void throwPikonable(double speedX);
    virtual void dropPikonable();
    virtual void unskewer() {}
    // The attached weapon was killed or relaunched.
    virtual void handlePikonGone();
    // An accepted hit; by default remembers where the weapon hit.
    virtual void handlePikonHit(const std::shared_ptr<Pikon>& weapon);
    // The attached weapon stuck in a wall.
    virtual void handleHitWall(const std::shared_ptr<Pikon>& weapon);

    // Listeners on the attached weapon's sigGone and sigHitWall.
    void onPikonGone();
    void onHitWall(std::shared_ptr<Pikon> weapon);
    // Landing on a spring weapon, a bounce pad or a sponge: only for a bouncing, pickupable, falling object.
    void bounce();
    // Timer callback: all four sides collide again.
    void resetSolidity(pxe::util::PxTimer& timer);
    void resetPickupable(pxe::util::PxTimer& timer);
    bool set_pickupable(bool value);
    // Whether the player may take the object now; the stored canBePickedUp is not consulted.
    bool get_canBePickedUp() const;

    // The weapon that hit the object and is still attached (held weakly: the weapon holds what it skewers).
    std::weak_ptr<Pikon> _pikon;
    pxe::util::signal::PxSignal0 sigHit;
    bool canCollideWithPikon = true;
    // The weapon sticks in the object as in a wall.
    bool sticky = false;
    bool canBeSkewered = false;
    // Blows up when killed; counts as an explosive while skewered.
    bool explosive = false;
    // The weapon neither stops nor rebounds; the object's own reaction removes it.
    bool killedOnImpact = false;
    bool bonks = true;
    // The weapon relative to the object at the hit, or the object relative to the weapon while skewered.
    std::shared_ptr<pxe::math::PxPoint> pikonOffset;
    bool onBalloon = false;
    enums::PikonEffects _effect = enums::PikonEffects::NONE;
    bool pickupable = false;
    bool canBePickedUp = false;
    bool carried = false;
    // The weapon holding the object is stuck in a wall.
    bool inWall = false;
    // For 0.3 s after a throw.
    bool _justThrown = false;
    bool _canBounce = false;
    bool _justBounced = false;
    // Restores solidity 0.1 s after a throw.
    std::shared_ptr<pxe::util::PxTimer> _solidityTimer;
    // Clears _justThrown 0.3 s after a throw.
    std::shared_ptr<pxe::util::PxTimer> _pickupTimer;

protected:
    // Takes the hit: attaches the weapon, listens to it, dispatches sigHit and reacts (handlePikonHit).
    void acceptHit(const std::shared_ptr<Pikon>& weapon);

private:
    void detachFrom(const std::shared_ptr<Pikon>& weapon);
    // Cell pushes of a throw or a drop: the right edge out of a wall, then (or else) the left edge.
    void pushRightEdgeOut();
    void pushLeftEdgeOut();
    bool solidAt(double px, double py) const;
};

}  // namespace entities::virtuals

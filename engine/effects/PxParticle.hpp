// PxParticle: the sprite a particle emitter launches: a lifespan and eight start-to-end ranges that it steps
// over its life before it kills itself.
#pragma once

#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/PxColor.hpp"
#include "engine/util/PxRange.hpp"

namespace pxe::effects {

// The emitter draws every start and end value and the active flags; the particle only steps the active
// ranges by increments (the colour absolutely, from percent), so other influences on the same value add to
// them. Subclasses that override update or onEmit call the particle's own first.
class PxParticle : public PxSprite {
public:
    using PointRange = util::PxRange<std::shared_ptr<math::PxPoint>>;

    // At (0, 0) without a graphic, not existing until an emitter emits it.
    PxParticle();

    // The object's reset, then age 0 and visible; lifespan, percent and the ranges stay.
    void reset(double x, double y) override;
    // elapsed: seconds. Ages, kills the particle once its age reaches a lifespan other than 0, otherwise
    // steps the active ranges; then the sprite's own update, in the update that kills it too.
    void update(double elapsed) override;
    // The emitter's last step of an emission, once every value is set.
    virtual void onEmit() {}
    // The point ranges' points go back to the pool and the ranges read as inactive.
    void destroy() override;

    // Seconds; 0 never expires by age.
    double lifespan = 0;
    double age = 0;
    // age / lifespan, refreshed by every update that does not kill the particle.
    double percent = 0;
    // Refit the hitbox whenever the scale is stepped.
    bool autoUpdateHitbox = false;
    // Pixels per second.
    PointRange velocityRange{math::PxPoint::get(), math::PxPoint::get()};
    // Degrees per second.
    util::PxRange<double> angularVelocityRange{0};
    PointRange scaleRange{math::PxPoint::get(1, 1), math::PxPoint::get(1, 1)};
    util::PxRange<double> alphaRange{1};
    util::PxRange<util::PxColor> colorRange{util::PxColor::WHITE};
    PointRange dragRange{math::PxPoint::get(), math::PxPoint::get()};
    PointRange accelerationRange{math::PxPoint::get(), math::PxPoint::get()};
    util::PxRange<double> elasticityRange{0};
    // The fraction of the life that the current update covers.
    double _delta = 0;

private:
    void stepRanges();
    // Adds the start-to-end difference times _delta to target; nothing once either side is released.
    void stepPoint(const PointRange& range, const std::shared_ptr<math::PxPoint>& target) const;
    util::PxColor colorAt(double fraction) const;
};

}  // namespace pxe::effects

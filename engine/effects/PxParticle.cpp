// PxParticle: ageing, stepping the ranges and releasing their points.
#include "engine/effects/PxParticle.hpp"

#include <algorithm>
#include <cstdint>

#include "kit/Int32.hpp"

namespace pxe::effects {

using math::PxPoint;

// Ages a launched sprite and moves its properties from start to end values over its lifespan, then
// kills it. Each update turns elapsed time into a fraction of the life, _delta, and the active
// ranges add that share of their whole difference to the live value; only colour is computed
// afresh from percent. The live values must therefore already hold the range's start when the
// particle is launched. A new particle does not exist until it is emitted.
PxParticle::PxParticle() {
    set_exists(false);
}

void PxParticle::reset(double newX, double newY) {
    PxSprite::reset(newX, newY);
    age = 0;
    set_visible(true);
}

void PxParticle::update(double elapsed) {
    // With a lifespan of 0 the age stays at 0, and the kill below is ruled out by its second
    // condition.
    if (age < lifespan) age += elapsed;
    if (age >= lifespan && lifespan != 0) {
        kill();
    } else if (lifespan != 0) {
        // A lifespan of 0 steps nothing: the emitter leaves no range active on such a particle.
        _delta = elapsed / lifespan;
        // With a lifespan of 2 and steps of 0.5, _delta is 0.25 and percent runs 0.25, 0.5, 0.75.
        // The fourth update kills instead of stepping, so a range from 0 to 100 has added 75 by
        // then.
        percent = age / lifespan;
        stepRanges();
    }
    PxSprite::update(elapsed);
}

void PxParticle::stepRanges() {
    if (velocityRange.active) stepPoint(velocityRange, velocity);
    if (angularVelocityRange.active)
        angularVelocity += (angularVelocityRange.end - angularVelocityRange.start) * _delta;
    if (scaleRange.active) {
        stepPoint(scaleRange, scale);
        if (autoUpdateHitbox) updateHitbox();
    }
    if (alphaRange.active) set_alpha(alpha + (alphaRange.end - alphaRange.start) * _delta);
    // Channels are whole numbers, so adding small increments would lose their fractions at every
    // step.
    if (colorRange.active) set_color(colorAt(percent));
    if (dragRange.active) stepPoint(dragRange, drag);
    if (accelerationRange.active) stepPoint(accelerationRange, acceleration);
    if (elasticityRange.active) elasticity += (elasticityRange.end - elasticityRange.start) * _delta;
}

void PxParticle::stepPoint(const PointRange& range, const std::shared_ptr<PxPoint>& target) const {
    if (!range.start || !range.end || !target) return;
    target->set_x(target->x + (range.end->x - range.start->x) * _delta);
    target->set_y(target->y + (range.end->y - range.start->y) * _delta);
}

// Each channel truncated toward zero, then bounded to 0..255.
util::PxColor PxParticle::colorAt(double fraction) const {
    const auto channel = [fraction](std::int32_t start, std::int32_t end) {
        // From 255 to 0 at a fraction of 0.25 this is 191.25, which gives 191.
        return std::clamp(kit::toInt32((end - start) * fraction + start), 0, 255);
    };
    const util::PxColor& from = colorRange.start;
    const util::PxColor& to = colorRange.end;
    return util::PxColor::fromRGB(
        channel(from.get_red(), to.get_red()), channel(from.get_green(), to.get_green()),
        channel(from.get_blue(), to.get_blue()), channel(from.get_alpha(), to.get_alpha()));
}

void PxParticle::destroy() {
    for (PointRange* range : {&velocityRange, &scaleRange, &dragRange, &accelerationRange}) {
        if (range->start) range->start->put();
        if (range->end) range->end->put();
        // Cleared so that a second destroy cannot put the same point back twice, and so that
        // stepPoint finds nothing to step.
        range->start = nullptr;
        range->end = nullptr;
        range->active = false;
    }
    for (auto* range : {&angularVelocityRange, &alphaRange, &elasticityRange}) range->active = false;
    colorRange.active = false;
    PxSprite::destroy();
}

}  // namespace pxe::effects

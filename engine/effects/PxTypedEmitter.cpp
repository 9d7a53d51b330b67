// PxTypedEmitter: bursts, continuous emission, the draws that set up each particle, and the self-kill.
#include "engine/effects/PxTypedEmitter.hpp"

#include <cmath>

#include "engine/PxG.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/math/PxRandom.hpp"
#include "kit/Int32.hpp"

namespace pxe::effects {

using math::PxPoint;

namespace {

// A value between the bounds; equal bounds give the bound without advancing the generator.
double randomBetween(double min, double max) {
    return PxG::random->float_(min, max);
}

// The four SQUARE-mode draws of a point setting into the range: start x, start y, end x, end y.
void drawPoints(const util::PxPointRangeBounds& bounds, const PxParticle::PointRange& range) {
    // Incomplete bounds draw nothing, so the range keeps the points of the particle's previous
    // emission.
    if (!bounds.start.min || !bounds.start.max || !bounds.end.min || !bounds.end.max) return;
    if (!range.start || !range.end) return;
    range.start->set_x(randomBetween(bounds.start.min->x, bounds.start.max->x));
    range.start->set_y(randomBetween(bounds.start.min->y, bounds.start.max->y));
    range.end->set_x(randomBetween(bounds.end.min->x, bounds.end.max->x));
    range.end->set_y(randomBetween(bounds.end.min->y, bounds.end.max->y));
}

// Start and end more than 0.0000001 apart on either axis.
bool differ(const PxParticle::PointRange& range) {
    return range.start && range.end && !range.start->equals(range.end);
}

void copyPoint(const std::shared_ptr<PxPoint>& from, const std::shared_ptr<PxPoint>& to) {
    if (from && to) to->set(from->x, from->y);
}

}  // namespace

PxTypedEmitter::PxTypedEmitter(double x_, double y_, std::int32_t size) : PxTypedGroup(size), x(x_), y(y_) {
    set_exists(false);
}

std::shared_ptr<PxParticle> PxTypedEmitter::newParticle() const {
    return particleClass ? particleClass->create<PxParticle>() : nullptr;
}

// Leaves the group's size limit alone, unlike loadParticles, so repeated calls keep adding and an
// unlimited emitter can still grow while emitting.
PxTypedEmitter& PxTypedEmitter::makeParticles(std::int32_t particleWidth, std::int32_t particleHeight,
                                              util::PxColor particleColor, std::int32_t quantity) {
    for (std::int32_t i = 0; i < quantity; ++i) {
        const auto particle = newParticle();
        if (!particle) continue;
        particle->makeGraphic(particleWidth, particleHeight, particleColor);
        add(particle);
    }
    return *this;
}

PxTypedEmitter& PxTypedEmitter::loadParticles(const graphics::PxGraphicSource& graphic, std::int32_t quantity,
                                              std::int32_t rotations, bool multiple, bool buffered) {
    // A limit above 0 also makes recycleParticle use the group's ring instead of searching for a
    // free member.
    set_maxSize(quantity);
    std::int32_t totalFrames = 1;
    if (multiple) {
        // A throwaway sprite counts the frames once, before the loop, so that each particle only
        // has to draw an index.
        PxSprite sheet;
        sheet.loadGraphic(graphic, true);
        totalFrames = sheet.numFrames;
        sheet.destroy();
    }
    for (std::int32_t i = 0; i < quantity; ++i)
        add(loadParticle(graphic, rotations, multiple, buffered, totalFrames));
    return *this;
}

std::shared_ptr<PxParticle> PxTypedEmitter::loadParticle(const graphics::PxGraphicSource& graphic,
                                                         std::int32_t /*rotations*/, bool multiple,
                                                         bool /*buffered*/, std::int32_t totalFrames) {
    const auto particle = newParticle();
    if (!particle) return nullptr;
    // Drawn only for a multi-frame graphic, so a single-frame one leaves the generator where it
    // was; -1 is then never used.
    const std::int32_t frame = multiple ? PxG::random->int_(0, totalFrames - 1) : -1;
    particle->loadGraphic(graphic, multiple);
    if (multiple && particle->animation) particle->animation->set_frameIndex(frame);
    return particle;
}

PxTypedEmitter& PxTypedEmitter::start(bool explode_, double frequency_, std::int32_t quantity) {
    set_exists(true);
    set_visible(true);
    emitting = true;
    _explode = explode_;
    frequency = frequency_;
    // Two starts of 5 before the next update leave 10 to emit. onFinished sets the count back to
    // 0, so a start after a finished emission counts afresh.
    _quantity += quantity;
    _counter = 0;
    // Calls off a self-kill still being waited for from an earlier emission. The timer is cleared
    // with it because the wait and the continuous emission share it.
    _waitForKill = false;
    _timer = 0;
    return *this;
}

// Emission comes before the group's update, so particles launched in this step are also updated in
// it. The wait for the self-kill is the other branch and therefore begins counting in the update
// after the one that finished the emission.
void PxTypedEmitter::update(double elapsed) {
    if (emitting) {
        if (_explode)
            explode();
        else
            emitContinuously(elapsed);
    } else if (_waitForKill) {
        _timer += elapsed;
        // A lifespan.max of 0 never triggers the self-kill. With 3, the kill comes in the first
        // update that takes the timer past 3 seconds, not exactly at 3.
        if (lifespan.max > 0 && _timer > lifespan.max) {
            kill();
            return;
        }
    }
    PxTypedGroup::update(elapsed);
}

void PxTypedEmitter::explode() {
    std::int32_t amount = _quantity;
    // With 50 members, a quantity of 0 or 80 launches 50 and a quantity of 20 launches 20. The
    // amount is fixed before the loop because emitParticle may add members when none is free. An
    // empty group launches nothing but still finishes.
    if (amount <= 0 || amount > length()) amount = length();
    for (std::int32_t i = 0; i < amount; ++i) emitParticle();
    onFinished();
}

// The catch-up loop does not look at emitting: a timer still holding intervals after the emission finished
// goes on emitting in this update.
void PxTypedEmitter::emitContinuously(double elapsed) {
    // Besides giving one particle per update, this return keeps a frequency of 0 out of the loop
    // below, which would never end.
    if (frequency <= 0) {
        emitParticleContinuously();
        return;
    }
    _timer += elapsed;
    while (_timer > frequency) {
        // Subtracting instead of resetting carries the remainder over: at a frequency of 0.1, an
        // elapsed 0.25 emits two particles and leaves 0.05 for the next update.
        _timer -= frequency;
        emitParticleContinuously();
    }
}

void PxTypedEmitter::emitParticleContinuously() {
    emitParticle();
    ++_counter;
    // A quantity of 0 means no limit, so the emission then runs until kill or a new start.
    // onFinished itself sets the quantity to 0, which is why further calls from the same catch-up
    // loop pass this test without finishing again.
    if (_quantity > 0 && _counter >= _quantity) onFinished();
}

// Switches update from emitting to waiting. The timer is not reset, so a remainder left by
// continuous emission counts towards the wait.
void PxTypedEmitter::onFinished() {
    emitting = false;
    _waitForKill = true;
    _quantity = 0;
}

// Without a size limit: the first non-existing member of particleClass, revived, else a new one; with a
// limit the group's ring.
std::shared_ptr<PxParticle> PxTypedEmitter::recycleParticle() {
    if (maxSize() > 0) return recycle([this] { return newParticle(); });
    for (std::size_t i = 0; i < members().size(); ++i) {
        const auto member = members()[i];
        // The class test passes over members of another class, which matters when particleClass is
        // changed after the group was filled.
        if (member && !member->exists && particleClass && particleClass->isInstance(*member)) {
            // Reviving makes the member exist, so the next search in the same burst moves on to
            // another one.
            member->revive();
            return member;
        }
    }
    return add(newParticle());
}

// Prepares a recycled or new particle in a fixed order: reset, plain settings, lifespan, the
// ranged values, position, then onEmit. Random draws happen along the way, so moving, adding or
// removing one changes every value drawn after it for the same generator state. Recycled particles
// keep their old ranges, so each inactive setting has to switch its range off explicitly.
std::shared_ptr<PxParticle> PxTypedEmitter::emitParticle() {
    const auto particle = recycleParticle();
    if (!particle) return nullptr;
    particle->reset(0, 0);
    particle->set_blend(blend);
    particle->set_immovable(immovable);
    particle->set_solid(get_solid());
    // Set after set_solid so that the emitter's exact direction bits have the last word.
    particle->set_allowCollisions(allowCollisions);
    // Needed before grow, which reads this flag to decide whether to refit the hitbox.
    particle->autoUpdateHitbox = autoUpdateHitbox;

    // An inactive lifespan leaves the particle with the one it already had.
    if (lifespan.active) particle->lifespan = randomBetween(lifespan.min, lifespan.max);
    // Without a positive lifespan there is no span to step over, so the ranges below stay inactive
    // and the particle keeps its start values.
    const bool lives = particle->lifespan > 0;
    launch(*particle, lives);
    spin(*particle, lives);
    if (angle.active) particle->set_angle(randomBetween(angle.start.min, angle.start.max));
    grow(*particle, lives);
    tint(*particle, lives);

    if (drag.active) {
        drawPoints(drag, particle->dragRange);
        // Equal start and end points leave the range inactive, which spares the particle pointless
        // steps.
        particle->dragRange.active = lives && differ(particle->dragRange);
        // The particle only adds increments, so the live value has to begin at the range's start.
        copyPoint(particle->dragRange.start, particle->drag);
    } else {
        particle->dragRange.active = false;
    }
    if (acceleration.active) {
        drawPoints(acceleration, particle->accelerationRange);
        particle->accelerationRange.active = lives && differ(particle->accelerationRange);
        copyPoint(particle->accelerationRange.start, particle->acceleration);
    } else {
        particle->accelerationRange.active = false;
    }
    if (elasticity.active) {
        auto& range = particle->elasticityRange;
        range.start = randomBetween(elasticity.start.min, elasticity.start.max);
        range.end = randomBetween(elasticity.end.min, elasticity.end.max);
        range.active = lives && range.start != range.end;
        particle->elasticity = range.start;
    } else {
        particle->elasticityRange.active = false;
    }

    // Placed only now because grow may have changed the hitbox size. The particle is centred on
    // the drawn point: a draw of 110 with a particle width of 4 gives an x of 108.
    particle->set_x(randomBetween(x, x + width) - particle->get_width() / 2);
    particle->set_y(randomBetween(y, y + height) - particle->get_height() / 2);
    if (particle->animation && particle->animation->get_curAnim())
        particle->animation->get_curAnim()->restart();
    particle->onEmit();
    return particle;
}

// The launch velocity: by angle and speed (CIRCLE) or per axis (SQUARE); _point keeps the last vector.
void PxTypedEmitter::launch(PxParticle& particle, bool lives) {
    auto& range = particle.velocityRange;
    // velocity.active switches both launch modes, so CIRCLE mode needs it too although it draws
    // from speed and launchAngle. When it is false, the particle's velocity is left as it is.
    if (!velocity.active) {
        range.active = false;
        return;
    }
    if (launchMode == PxEmitterMode::CIRCLE) {
        // An inactive launchAngle launches along +x.
        const double degrees = launchAngle.active ? randomBetween(launchAngle.min, launchAngle.max) : 0;
        const double radians = degrees * math::PxMath::PI / 180;
        const double startSpeed = randomBetween(speed.start.min, speed.start.max);
        // At 90 degrees and a speed of 100 this is about (0, 100), straight down the screen.
        _point->set(std::cos(radians) * startSpeed, std::sin(radians) * startSpeed);
        copyPoint(_point, particle.velocity);
        copyPoint(_point, range.start);
        // Only the speed is drawn again. The angle is shared, so the end velocity lies on the same
        // line as the launch velocity, and _point can be reused because its coordinates were
        // already copied out.
        const double endSpeed = randomBetween(speed.end.min, speed.end.max);
        _point->set(std::cos(radians) * endSpeed, std::sin(radians) * endSpeed);
        copyPoint(_point, range.end);
    } else {
        drawPoints(velocity, range);
        copyPoint(range.start, particle.velocity);
    }
    range.active = lives && differ(range);
}

void PxTypedEmitter::spin(PxParticle& particle, bool lives) {
    auto& range = particle.angularVelocityRange;
    range.active = lives;
    if (!ignoreAngularVelocity) {
        if (angularAcceleration.active)
            particle.angularAcceleration =
                randomBetween(angularAcceleration.start.min, angularAcceleration.start.max);
        if (angularVelocity.active) {
            range.start = randomBetween(angularVelocity.start.min, angularVelocity.start.max);
            range.end = randomBetween(angularVelocity.end.min, angularVelocity.end.max);
            particle.angularVelocity = range.start;
        }
        if (angularDrag.active)
            particle.angularDrag = randomBetween(angularDrag.start.min, angularDrag.start.max);
    } else if (angularVelocity.active) {
        // The speed that turns the particle from one angle to the other over a life: from 0 to 180
        // degrees in 3 seconds is 60 degrees per second. The end is drawn before the start, an
        // order that the generator's sequence depends on.
        const double end = randomBetween(angle.end.min, angle.end.max);
        const double begin = randomBetween(angle.start.min, angle.start.max);
        const double life = randomBetween(lifespan.min, lifespan.max);
        // No turn over a life of 0 seconds rather than an infinite speed.
        particle.angularVelocity = life != 0 ? (end - begin) / life : 0;
        // The turning speed is constant over the life, so there is nothing to step.
        range.active = false;
    }
}

void PxTypedEmitter::grow(PxParticle& particle, bool lives) {
    auto& range = particle.scaleRange;
    if (!scale.active || !scale.start.min || !scale.start.max || !scale.end.min || !scale.end.max ||
        !range.start || !range.end) {
        range.active = false;
        return;
    }
    const double startX = randomBetween(scale.start.min->x, scale.start.max->x);
    // With keepScaleRatio the y bounds are ignored and not drawn from, so the setting also changes
    // which random values all later draws receive.
    const double startY = keepScaleRatio ? startX : randomBetween(scale.start.min->y, scale.start.max->y);
    const double endX = randomBetween(scale.end.min->x, scale.end.max->x);
    const double endY = keepScaleRatio ? endX : randomBetween(scale.end.min->y, scale.end.max->y);
    range.start->set(startX, startY);
    range.end->set(endX, endY);
    range.active = lives && differ(range);
    // Copied before the hitbox is refitted, so that the refit sees the new scale.
    copyPoint(range.start, particle.scale);
    if (particle.autoUpdateHitbox) particle.updateHitbox();
}

void PxTypedEmitter::tint(PxParticle& particle, bool lives) {
    if (alpha.active) {
        auto& range = particle.alphaRange;
        range.start = randomBetween(alpha.start.min, alpha.start.max);
        range.end = randomBetween(alpha.end.min, alpha.end.max);
        // Compared exactly, whereas differ allows the point ranges a small tolerance.
        range.active = lives && range.start != range.end;
        particle.set_alpha(range.start);
    } else {
        particle.alphaRange.active = false;
    }
    if (color.active) {
        auto& range = particle.colorRange;
        range.start = PxG::random->color(color.start.min, color.start.max);
        range.end = PxG::random->color(color.end.min, color.end.max);
        range.active = lives && range.start != range.end;
        particle.set_color(range.start);
    } else {
        particle.colorRange.active = false;
    }
}

// Uses the area's current size, so setSize belongs before this call; resizing afterwards keeps the
// corner and moves the centre.
void PxTypedEmitter::focusOn(const std::shared_ptr<PxObject>& object) {
    const auto midpoint = object->getMidpoint(_point);
    // Whole pixels halved toward minus infinity: a width of 5.7 gives 2.
    x = midpoint->x - (kit::toInt32(width) >> 1);
    // With a midpoint y of 50 and a height of 9, the half is 4 and y becomes 46.
    y = midpoint->y - (kit::toInt32(height) >> 1);
}

void PxTypedEmitter::setPosition(double x_, double y_) {
    x = x_;
    y = y_;
}

// The top-left corner stays where it is. A size of 0 on an axis puts every particle's centre at
// the same coordinate, and the draw for that axis does not advance the generator.
void PxTypedEmitter::setSize(double width_, double height_) {
    width = width_;
    height = height_;
}

// Replaces the whole direction mask, so bits for single directions have to be set after this call.
// get_solid reads true for any such bit.
bool PxTypedEmitter::set_solid(bool solid) {
    allowCollisions = solid ? PxObject::ANY : PxObject::NONE;
    return solid;
}

void PxTypedEmitter::kill() {
    // Both flags are cleared so that update neither emits nor counts towards another kill; only
    // start sets emitting again.
    emitting = false;
    _waitForKill = false;
    PxTypedGroup::kill();
}

// The emitter must not emit after this: launch writes to _point in CIRCLE mode, and that point is
// back in the pool.
void PxTypedEmitter::destroy() {
    velocity.destroy();
    scale.destroy();
    drag.destroy();
    acceleration.destroy();
    if (_point) _point->put();
    _point = nullptr;
    blend = std::nullopt;
    PxTypedGroup::destroy();
}

}  // namespace pxe::effects

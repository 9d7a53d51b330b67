// PxTypedEmitter: a group of particles launched from a rectangular area, all at once or one at a time, each
// recycled and given values drawn from the emitter's random ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/PxObject.hpp"
#include "engine/effects/PxEmitterMode.hpp"
#include "engine/effects/PxParticle.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/PxBounds.hpp"
#include "engine/util/PxClass.hpp"
#include "engine/util/PxColor.hpp"
#include "engine/util/PxPointRangeBounds.hpp"
#include "engine/util/PxRangeBounds.hpp"
#include "kit/BlendMode.hpp"

namespace pxe::effects {

// Every draw goes through PxG.random, in a fixed number and order per particle, so the same generator state
// and settings give the same particles; a draw between equal bounds does not advance the generator. A
// setting whose active flag is false is skipped. After a finished emission the emitter kills itself (and its
// particles) once lifespan.max seconds have passed.
class PxTypedEmitter : public group::PxTypedGroup<PxParticle> {
public:
    // size: the group's maxSize (0 is no limit). Not existing until start.
    explicit PxTypedEmitter(double x_ = 0, double y_ = 0, std::int32_t size = 0);

    // quantity particles of particleClass, each a width x height block of colour (one cached graphic for
    // all of one size and colour); they do not exist until emitted.
    PxTypedEmitter& makeParticles(std::int32_t particleWidth = 2, std::int32_t particleHeight = 2,
                                  util::PxColor particleColor = util::PxColor::WHITE,
                                  std::int32_t quantity = 50);
    // Makes the group's maxSize quantity and fills it with particles showing the graphic; with multiple each
    // takes a random frame of it. rotations and buffered serve pre-rotated drawing, which this engine (always
    // drawing by tiles) never takes.
    PxTypedEmitter& loadParticles(const graphics::PxGraphicSource& graphic, std::int32_t quantity = 50,
                                  std::int32_t rotations = 16, bool multiple = false, bool buffered = false);
    std::shared_ptr<PxParticle> loadParticle(const graphics::PxGraphicSource& graphic, std::int32_t rotations,
                                             bool multiple, bool buffered, std::int32_t totalFrames);

    // Emits nothing itself: the next update bursts, or starts the continuous emission (frequency seconds
    // apart; 0 or less is one per update). quantity adds to the count still pending (0: every member in a
    // burst, no limit in continuous mode).
    PxTypedEmitter& start(bool explode = true, double frequency_ = 0.1, std::int32_t quantity = 0);
    // One particle taken from the group and set up; null when particleClass makes no particle.
    std::shared_ptr<PxParticle> emitParticle();
    // Centres the area on the object's hitbox midpoint (half sizes in whole pixels, rounded down).
    void focusOn(const std::shared_ptr<PxObject>& object);
    void setPosition(double x_ = 0, double y_ = 0);
    void setSize(double width_, double height_);

    bool get_solid() const { return (allowCollisions & PxObject::ANY) > PxObject::NONE; }
    bool set_solid(bool solid);

    // elapsed: seconds. Emission, or the wait for the self-kill, then the members.
    void update(double elapsed) override;
    // Ends any emission and kills every existing particle, then the emitter.
    void kill() override;
    // Gives every pooled point back, then destroys the group and its particles.
    void destroy() override;

    // What makeParticles, loadParticle and recycling create: PxParticle or a subclass of it.
    const util::PxClass* particleClass = util::PxClass::of<PxParticle>();
    bool emitting = false;
    // Seconds between continuous emissions.
    double frequency = 0.1;
    std::optional<kit::BlendMode> blend;
    // The emission area's top-left corner and size, world pixels.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    PxEmitterMode launchMode = PxEmitterMode::CIRCLE;
    // The y scale takes the drawn x scale.
    bool keepScaleRatio = false;
    // SQUARE mode: launch (start) and final (end) velocity, pixels per second.
    util::PxPointRangeBounds velocity{-100, -100, 100, 100};
    // CIRCLE mode: launch and final speed, pixels per second.
    util::PxRangeBounds<double> speed{0, 100};
    // Degrees per second squared; only the start bounds are used.
    util::PxRangeBounds<double> angularAcceleration{0};
    util::PxRangeBounds<double> angularDrag{0};
    // Degrees per second.
    util::PxRangeBounds<double> angularVelocity{0};
    // Degrees: the initial angle, and with ignoreAngularVelocity also the final one.
    util::PxRangeBounds<double> angle{0};
    bool ignoreAngularVelocity = false;
    // CIRCLE mode: degrees, 0 along +x, 90 down the screen.
    util::PxBounds<double> launchAngle{-180, 180};
    // Seconds.
    util::PxBounds<double> lifespan{3};
    util::PxPointRangeBounds scale{1, 1};
    util::PxRangeBounds<double> alpha{1};
    util::PxRangeBounds<util::PxColor> color{util::PxColor::WHITE};
    util::PxPointRangeBounds drag{0};
    util::PxPointRangeBounds acceleration{0};
    util::PxRangeBounds<double> elasticity{0};
    bool immovable = false;
    bool autoUpdateHitbox = false;
    // Direction bits given to every emitted particle.
    std::int32_t allowCollisions = PxObject::NONE;

    // Particles still to emit.
    std::int32_t _quantity = 0;
    bool _explode = true;
    // Seconds towards the next continuous emission, then towards the self-kill.
    double _timer = 0;
    std::int32_t _counter = 0;
    // The last velocity computed, or the last focus midpoint.
    std::shared_ptr<math::PxPoint> _point = math::PxPoint::get();
    bool _waitForKill = false;

private:
    std::shared_ptr<PxParticle> newParticle() const;
    std::shared_ptr<PxParticle> recycleParticle();
    void explode();
    void emitContinuously(double elapsed);
    void emitParticleContinuously();
    void onFinished();

    void launch(PxParticle& particle, bool lives);
    void spin(PxParticle& particle, bool lives);
    void grow(PxParticle& particle, bool lives);
    void tint(PxParticle& particle, bool lives);
};

using PxEmitter = PxTypedEmitter;

}  // namespace pxe::effects

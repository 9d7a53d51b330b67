// Teleporter: sends the weapon to its partner.
#include "game/entities/Teleporter.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
constexpr std::int32_t FRAME_SIZE = 16;
constexpr std::int32_t FPS = 6;
constexpr double REACH = 2;  // pixels short of (or past) the centre at which the tip is sent
}  // namespace

Teleporter::Teleporter(double x_, double y_, const std::string& id) : Pikonable(x_, y_) {
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    animation->add("default", std::vector<std::int32_t>{0, 1, 2}, FPS, true);
    animation->play("default");
    set_immovable(true);
    canCollideWithPikon = true;
    _ID = id;
    _emitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _emitter->makeParticles(2, 2, Reg::COL_GEMGREEN, PARTICLES);
    _emitter->lifespan.set(0.3, 0.5);
    centreEmitter();
    setFixedValues();
}

void Teleporter::centreEmitter() {
    // As the emitter's focusOn does, which needs a shared owner the constructor does not have yet.
    _emitter->setPosition(x + width * 0.5 - (kit::toInt32(_emitter->width) >> 1),
                          y + height * 0.5 - (kit::toInt32(_emitter->height) >> 1));
}

void Teleporter::setPartner(const std::shared_ptr<Teleporter>& teleporter) {
    _partner = teleporter;
}

// Never returns null, so callers need no check. It relies on a shared owner and therefore must not
// be called from the constructor.
std::shared_ptr<Teleporter> Teleporter::get_partner() {
    if (auto partner = _partner.lock()) return partner;
    return std::static_pointer_cast<Teleporter>(shared_from_this());
}

void Teleporter::teleport(const std::shared_ptr<Pikon>& weapon) {
    if (!weapon || !_hasPikon || isExit) return;
    const std::int32_t tip = kit::toInt32(weapon->get_tip());
    const double centre = x + width * 0.5;
    // Tests for having passed the point, not for hitting it, so a fast weapon that skips over it
    // in one frame is still sent. With x at 100 and a width of 16 the centre is 108: a weapon
    // flying right goes at 106, one flying left at 110. A dir of 0 never qualifies.
    const bool reached =
        (weapon->dir > 0 && tip >= centre - REACH) || (weapon->dir < 0 && tip <= centre + REACH);
    if (!reached) return;

    const auto partner = get_partner();
    weapon->set_beingTeleported(true);
    // This end stops taking hits, and the partner is marked as exit before the weapon is moved
    // there, or its own teleport would send the weapon straight back. For a lone teleporter both
    // flags land on the same object.
    canCollideWithPikon = false;
    partner->isExit = true;
    weapon->set_x(partner->x);
    // Keeps the entry height: an offset of 5 and a partner at y 200 put the weapon at 205.
    weapon->set_y(partner->y + pikonOffset->y);
    _hasPikon = false;
    _emitter->start(true, 0, BURST);
    partner->_emitter->start(true, 0, BURST);
}

void Teleporter::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handlePikonHit(weapon);
    _hasPikon = true;
}

// Either end may get this call, and a send leaves different flags on each, so both are reset in
// full. A lone teleporter is simply reset twice.
void Teleporter::handlePikonGone() {
    Pikonable::handlePikonGone();
    for (Teleporter* end : {this, get_partner().get()}) {
        end->isExit = false;
        end->_hasPikon = false;
        end->canCollideWithPikon = true;
    }
}

void Teleporter::destroy() {
    if (_emitter) _emitter->destroy();
    _partner.reset();
    Pikonable::destroy();
}

}  // namespace entities

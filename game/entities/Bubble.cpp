// Bubble: rises from a spawner until it bursts.
#include "game/entities/Bubble.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/SoundBank.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
constexpr std::int32_t FRAME_SIZE = 16;
constexpr std::int32_t HITBOX = 12;
constexpr std::int32_t INSET = 2;  // pixels from the picture's edge to the hitbox
}  // namespace

Bubble::Bubble(double x_, double y_) : Pikonable(x_, y_) {
    sticky = false;
    explosive = false;
    canBeSkewered = false;
    killedOnImpact = true;
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    animation->add("default", Frames{0, 1}, 1, true);
    animation->add("burst", Frames{1, 2, 2}, 30, false);
    animation->add("appear", Frames{3, 4, 0}, 6, false);
    animation->play("default");
    setFinishCallback();
    setSize(HITBOX, HITBOX);
    offset->set(INSET, INSET);
    setFixedValues();
}

void Bubble::setFinishCallback() {
    animation->finishCallback = [this](const std::string& name) { onAnimEnd(name); };
}

// The base reset runs first, then the bubble is held still until "appear" ends and startFloating()
// gives it speed. _bursting is not cleared here: after a burst it stays true through "appear", so
// burst() is ignored until startFloating().
void Bubble::reset(double x_, double y_) {
    Pikonable::reset(x_, y_);
    _appearing = true;
    velocity->y = 0;
    acceleration->y = 0;
    // Without a callback the end of "appear" would go unnoticed: _appearing would stay true and
    // the bubble would hang in place, so a missing one is put back before playing.
    if (!animation->finishCallback) setFinishCallback();
    animation->play("appear", true);
}

void Bubble::burst() {
    // "burst" is played with force, so a second hit would restart the animation and the sound and
    // put off the kill.
    if (_bursting) return;
    _bursting = true;
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::bubble);
    velocity->y = 0;
    canCollide = false;
    animation->play("burst", true);
}

void Bubble::startFloating() {
    _appearing = false;
    velocity->y = -FLOATSPEED;
    animation->play("default");
    canCollide = true;
    _bursting = false;
}

void Bubble::onAnimEnd(const std::string& name) {
    if (name == "burst")
        kill();
    else if (name == "appear")
        startFloating();
}

void Bubble::update(double elapsed) {
    Pikonable::update(elapsed);
    // Only a speed of exactly 0 is replaced, by -30 with the default FLOATSPEED. The test on
    // _appearing keeps a new bubble in place until its first animation is over.
    if (!_appearing && velocity->y == 0) velocity->y = -FLOATSPEED;
}

void Bubble::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handlePikonHit(weapon);
    burst();
}

}  // namespace entities

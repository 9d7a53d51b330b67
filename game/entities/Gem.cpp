// Gem: a coloured crystal that gives the weapon a power.
#include "game/entities/Gem.hpp"

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/PxClass.hpp"
#include "game/Reg.hpp"
#include "game/entities/TrackParticle.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/QEL.hpp"
#include "game/helpers/SoundBank.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
constexpr std::int32_t FRAME_SIZE = 16;
constexpr std::int32_t FRAGS_SIZE = 32;
constexpr double BLING_SECONDS = 2;
constexpr double FLASH_SECONDS = 0.1;
constexpr std::int32_t TRACK_PARTICLES = 20;

struct GemKind {
    const char* image;
    enums::PikonEffects effect;
};

// A value outside the four cases gets a null image and NONE; setupGem then loads no sheet.
GemKind kindOf(enums::Gems color) {
    switch (color) {
        case enums::Gems::red:
            return {"assets/images/gem_red.png", enums::PikonEffects::EXPLODE};
        case enums::Gems::yellow:
            return {"assets/images/gem_yellow.png", enums::PikonEffects::SPRING};
        case enums::Gems::blue:
            return {"assets/images/gem_blue.png", enums::PikonEffects::PLAT};
        case enums::Gems::green:
            return {"assets/images/gem_green.png", enums::PikonEffects::STICK};
    }
    return {nullptr, enums::PikonEffects::NONE};
}

// COLORMAP needs an entry for each effect a gem can have: the constructor tints the shards with it
// and kill the flash.
pxe::util::PxColor powerColor(enums::PikonEffects effect) {
    return Reg::COLORMAP.at(effect);
}
}  // namespace

Gem::Gem(double x_, double y_, enums::Gems color_)
    : Pikonable(x_, y_), _animTimer(std::make_shared<pxe::util::PxTimer>()), _gemColor(color_) {
    set_pickupable(true);
    canBeSkewered = true;
    explosive = false;
    set_immovable(false);
    acceleration->y = Reg::GRAVITY;
    numExplosions = 2;
    _canBounce = true;
    // Has to run before the rest: the animations index the sheet it loads, and the shards' tint
    // and the spheres take the _effect it sets.
    setupGem();
    setupAnimations();
    // The timer is cancelled when the gem goes, so the callback never outlives it.
    _animTimer->start(
        BLING_SECONDS, [this](pxe::util::PxTimer& timer) { bling(timer); }, 0);
    animation->finishCallback = [this](const std::string& name) { onEndAnimation(name); };

    _frags = std::make_shared<pxe::PxSprite>(x, y);
    _frags->loadGraphic(FRAGS_IMAGE, true, FRAGS_SIZE, FRAGS_SIZE);
    // Plays once: four frames at 20 per second, 0.2 s.
    _frags->animation->add("burst", Frames{0, 1, 2, 4}, 20, false);
    _frags->set_visible(false);
    // (32 − 16) / 2 = 8: the picture is drawn 8 px up and left of the gem's position, which puts
    // both centres on the same point.
    _frags->offset->set((FRAGS_SIZE - FRAME_SIZE) / 2, (FRAGS_SIZE - FRAME_SIZE) / 2);
    _frags->set_color(powerColor(_effect));

    _emitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _emitter->particleClass = pxe::util::PxClass::of<TrackParticle>();
    _emitter->makeParticles(2, 2, pxe::util::PxColor::WHITE, TRACK_PARTICLES);

    // Made ahead at the gem's starting place; kill moves them to where the gem is by then.
    for (std::int32_t i = 0; i < _value; ++i)
        _spheres.push_back(std::make_shared<Powersphere>(x, y, _effect));
    setFixedValues();
}

// Covers a gem released without destroy: the timer's callback holds a bare this.
Gem::~Gem() {
    if (_animTimer) _animTimer->cancel();
}

void Gem::setupGem() {
    const auto kind = kindOf(_gemColor);
    _effect = kind.effect;
    if (kind.image) loadGraphic(std::string(kind.image), true, FRAME_SIZE, FRAME_SIZE);
}

void Gem::setupAnimations() {
    animation->add("default", Frames{0}, 1, true);
    // Does not loop: five frames at 30 per second last about 0.17 s, then onEndAnimation goes back
    // to "default".
    animation->add("bling", Frames{1, 1, 2, 1, 1}, 30, false);
    animation->play("default");
}

void Gem::bling(pxe::util::PxTimer&) {
    animation->play("bling");
}

void Gem::onEndAnimation(const std::string& name) {
    if (name == "bling") animation->play("default");
}

// Copies the position after the base update, so the shards get the gem's place as that update left
// it.
void Gem::update(double elapsed) {
    Pikonable::update(elapsed);
    _frags->set_x(x);
    _frags->set_y(y);
}

// unskewer and handleHitWall both end here, so one gem can arrive twice; the alive test lets only
// the first call burst.
void Gem::kill() {
    if (!alive) return;
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::crack);
    helpers::QEL::shakeCamera();
    _frags->set_visible(true);
    _frags->animation->play("burst");
    if (pxe::PxG::camera) pxe::PxG::camera->flash(powerColor(_effect), FLASH_SECONDS);
    for (const auto& sphere : _spheres) {
        // The sphere has waited at the spot where the gem was created, so it is reset to the
        // present position before it is sent off.
        sphere->reset(x, y);
        sphere->emit();
    }
    Pikonable::kill();
}

void Gem::unskewer() {
    Pikonable::unskewer();
    kill();
}

// The base class handles the hit while the gem is still alive; the burst comes last.
void Gem::handleHitWall(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handleHitWall(weapon);
    kill();
}

// Cancelled here as well as in the destructor, because shared pointers can keep a destroyed gem in
// memory while the timer runs on.
void Gem::destroy() {
    if (_animTimer) _animTimer->cancel();
    Pikonable::destroy();
}

// Yellow is also the answer for a colour without a case of its own.
pxe::util::PxColor Gem::getPxColor() const {
    switch (_gemColor) {
        case enums::Gems::blue:
            return Reg::COL_GEMBLUE;
        case enums::Gems::green:
            return Reg::COL_GEMGREEN;
        case enums::Gems::red:
            return Reg::COL_PINK;
        default:
            return Reg::COL_GEMYELLOW;
    }
}

}  // namespace entities

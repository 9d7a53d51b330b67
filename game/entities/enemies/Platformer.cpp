// Platformer: a patrolling creature with retractable spikes.
#include "game/entities/enemies/Platformer.hpp"

#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/tweens/PxTween.hpp"
#include "game/Reg.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/enemies/EnemyParts.hpp"
#include "game/enums/GameStyle.hpp"
#include "game/helpers/QEL.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities::enemies {

namespace {
using Frames = std::vector<std::int32_t>;
using pxe::tweens::PxTween;
// Patrols a path with a separate spikes sprite that is repositioned on every update until a weapon
// strike starts the stun. The strike halts the path, sinks the spikes and starts a timer; the
// timer restarts the path and raises the spikes, and the end of that tween clears the stun. The
// _stunned flag ties these steps together: while it is set, update leaves the spikes to the tweens
// and further strikes are ignored.
constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 14;
constexpr std::int32_t SPIKES_WIDTH = 12;
constexpr std::int32_t SPIKES_INSET = 2;  // px from each side of the back
constexpr double SUNK = 1;                // px below the top while stunned
constexpr double SPIKES_SECONDS = 0.06;
constexpr double ACTION_STUN = 3;  // seconds
constexpr double PUZZLE_STUN = 6;
}  // namespace

Platformer::Platformer(double x_, double y_, const std::shared_ptr<pxe::util::PxPath>& path_,
                       std::int32_t speedFactor)
    : Enemy(x_, y_), _stunTimer(std::make_shared<pxe::util::PxTimer>()), _path(path_) {
    canBeSkewered = false;
    sticky = false;
    bonks = true;
    canCollideWithPikon = true;
    explosive = false;
    STUN_DURATION = Reg::gameStyle == enums::GameStyle::puzzle ? PUZZLE_STUN : ACTION_STUN;
    // A speed factor of 3 gives 3 * 10 = 30 px/s; the value is kept so that the patrol can resume
    // at it after a stun.
    _speed = speedFactor * _baseSpeed;

    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    animation->add("patrol", Frames{0}, 30, true);
    animation->add("stun", Frames{1, 2, 3, 4}, 30, false);
    animation->add("recover", Frames{4, 3, 2, 0}, 15, false);
    animation->play("patrol");
    setSize(FRAME_WIDTH, FRAME_HEIGHT);
    set_immovable(true);

    _spikes = std::make_shared<Spikes>(x, y, Reg::TILE_WIDTH, Spikes::DEPTH);
    _spikes->setSize(SPIKES_WIDTH, Spikes::DEPTH);
    _spikes->offset->set(SPIKES_INSET, 0);
    // The spikes are narrower than the body: 2 + 12 + 2 fills its 16 pixels.
    _spikes->set_x(x + SPIKES_INSET);
    _spikes->set_y(y - Spikes::DEPTH);
    _subsprites.push_back(_spikes);

    // No object is passed because the creature has no shared owner during construction; steerBy
    // ties the path on the first update.
    if (_path) _path->start(nullptr, _speed, pxe::util::PxPath::LOOP_FORWARD, false);
    setFixedValues();
}

Platformer::~Platformer() {
    if (_stunTimer) _stunTimer->cancel();
}

void Platformer::update(double elapsed) {
    steerBy(*this, _path);
    Enemy::update(elapsed);
    // Following the body during a stun would overwrite the y that the tweens are moving.
    if (!_stunned) {
        _spikes->set_x(x + SPIKES_INSET);
        _spikes->set_y(y - Spikes::DEPTH);
    }
    auto* const world = states::playWorld();
    // Compares the player's left edge with the creature's middle: at x = 100 and width 16, the
    // flip is on once the player's x exceeds 108.
    if (const auto player = world ? world->levelPlayer() : nullptr) set_flipX(player->x > x + width / 2);
}

void Platformer::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Enemy::handlePikonHit(weapon);
    // The base handler has run by now; returning here keeps a second strike from restarting the
    // timer and prolonging the stun.
    if (_stunned) return;
    helpers::QEL::shakeCamera();
    if (_path) _path->speed = 0;
    velocity->set(0, 0);
    acceleration->set(0, 0);
    retractSpikes();
    _stunTimer->start(
        STUN_DURATION, [this](pxe::util::PxTimer& timer) { extrudeSpikes(timer); }, 1);
}

void Platformer::retractSpikes() {
    animation->play("stun");
    _stunned = true;
    // Collision goes off at once, before the spikes have finished sinking.
    _spikes->canCollide = false;
    PxTween::tween(_spikes, {{"y", y + SUNK}}, SPIKES_SECONDS, {.type = PxTween::ONESHOT});
}

void Platformer::extrudeSpikes(pxe::util::PxTimer&) {
    animation->play("recover");
    // The tween is given the spikes, not the creature, so its callback holds a weak reference and
    // does nothing if the creature has gone.
    const std::weak_ptr<pxe::PxBasic> weak = weak_from_this();
    PxTween::tween(_spikes, {{"y", y - Spikes::DEPTH}}, SPIKES_SECONDS,
                   {.type = PxTween::ONESHOT, .onComplete = [weak](PxTween&) {
                        const auto self = weak.lock();
                        if (!self) return;
                        auto& platformer = static_cast<Platformer&>(*self);
                        // Cleared only when the spikes are out, so a 3 s stun ignores strikes for
                        // about 3.06 s.
                        platformer._stunned = false;
                        platformer._spikes->canCollide = true;
                    }});
    if (_path) _path->speed = _speed;
}

void Platformer::destroy() {
    if (_stunTimer) _stunTimer->cancel();
    Enemy::destroy();
}

}  // namespace entities::enemies

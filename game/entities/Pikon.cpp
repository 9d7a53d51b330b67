// Pikon: the thrown weapon.
#include "game/entities/Pikon.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/effects/PxFlicker.hpp"
#include "game/Reg.hpp"
#include "game/entities/virtual/Pikonable.hpp"
#include "game/enums/GameStyle.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {

namespace {

using Frames = std::vector<std::int32_t>;
constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 6;
constexpr pxe::util::PxColor RED = static_cast<std::int32_t>(0xFFFF0000u);
constexpr pxe::util::PxColor WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);
constexpr std::int32_t SLIME_PARTICLES = 10;
constexpr double SLIME_SECONDS = 0.2;  // between two slime particles

void playSound(enums::Sounds sound) {
    if (Reg::soundBank) Reg::soundBank->playSound(sound);
}
}  // namespace

Pikon::Pikon(double x_, double y_, const std::optional<pxe::graphics::PxGraphicSource>& picture)
    : QelSprite(x_, y_, picture) {
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    animation->add("default", Frames{0}, 30, true);
    animation->add("wobble", Frames{0, 1, 0, 2, 0, 1, 0, 2, 0}, 15, false);
    animation->add("spring", Frames{2, 0}, 6, false);
    // The hitbox is the middle two pixel rows of the 6 px frame, 2 px being left out above and
    // below.
    setSize(16, 2);
    offset->set(0, 2);
    acceleration->y = _gravity;
    set_facing(RIGHT);
    setFacingFlip(LEFT, true, false);
    setFacingFlip(RIGHT, false, false);
    animation->play("default");
    // Taken before a slide can lower the cap; reset and launch restore from these.
    _defaultMaxVelX = maxVelocity->x;
    _defaultMaxVelY = maxVelocity->y;

    _slimeEmitter = std::make_shared<pxe::effects::PxTypedEmitter>(0, 0);
    _slimeEmitter->makeParticles(2, 2, Reg::COL_SLIME, SLIME_PARTICLES);
    // SQUARE makes the particles use the x and y velocity ranges that getStuck sets.
    _slimeEmitter->launchMode = pxe::effects::PxEmitterMode::SQUARE;
    _slimeEmitter->acceleration.set(0, Reg::GRAVITY);
    _slimeEmitter->lifespan.set(0.3, 0.6);
    setFixedValues();
}

// Null while no shared_ptr owns the weapon, as in its constructor, so launch and bonk test it
// before use.
std::shared_ptr<Pikon> Pikon::self() {
    return std::static_pointer_cast<Pikon>(weak_from_this().lock());
}

// Without a world or its cells nothing counts as solid; a sliding weapon then finds no wall beside
// it and bonks.
bool Pikon::solidCell(std::int32_t column, std::int32_t row) const {
    auto* const world = states::playWorld();
    return world && world->solidCells() && world->solidCells()->isSolid(column, row);
}

// Listeners of sigGone still see the old activeEffect, which is cleared last. A caller that wants
// an effect on the throw must therefore apply it after reset, as Player::throwPikon does.
void Pikon::reset(double x_, double y_) {
    QelSprite::reset(x_, y_);
    _skeweredItems.clear();
    maxVelocity->set(_defaultMaxVelX, _defaultMaxVelY);
    sigGone.dispatch();
    set_visible(true);
    canCollide = true;
    activeEffect = enums::PikonEffects::NONE;
}

// White in the default case also wipes the red of an earlier bonk or the tint of an earlier
// power-up.
void Pikon::applyEffect(enums::PikonEffects effect) {
    activeEffect = effect;
    switch (effect) {
        case enums::PikonEffects::EXPLODE:
            set_color(Reg::COL_PINK);
            break;
        case enums::PikonEffects::SPRING:
            set_color(Reg::COL_ORANGE);
            break;
        case enums::PikonEffects::STICK:
            set_color(Reg::COL_GEMGREEN);
            break;
        case enums::PikonEffects::PLAT:
            set_color(Reg::COL_BLUE);
            break;
        default:
            set_color(WHITE);
            break;
    }
}

// Undoes what getStuck and bonk left behind: immovable, stuck, the lowered cap, the stopped
// gravity and a pending flicker. Callers reset the weapon first, which places it and turns its
// collisions on again.
void Pikon::launch(std::int32_t d) {
    _justLaunched = true;
    _timeLaunched = 0;
    // A pending afterBonk of an earlier throw must not kill this one.
    if (const auto me = self()) pxe::effects::PxFlicker::stopFlickering(me);
    _slimeEmitter->emitting = false;
    _explosives = 0;
    onIce = false;
    // A slide on ice lowered the cap; every throw flies with the weapon's own.
    maxVelocity->set(_defaultMaxVelX, _defaultMaxVelY);
    animation->play("default", true);
    set_immovable(false);
    ready = false;
    stuck = false;
    set_dir(d);
    // dir is a factor here: 1 gives 450 px/s and −1 gives −450, while 0 faces left but gives no
    // speed.
    velocity->x = dir * _launchForce;
    set_allowCollisions(dir < 1 ? LEFT : RIGHT);
    acceleration->y = _gravity;
}

void Pikon::update(double elapsed) {
    QelSprite::update(elapsed);
    // Comes after the base update, so the weapon makes that whole update without collisions before
    // they return.
    if (beingTeleported) {
        beingTeleported = false;
        canCollide = true;
        canCollideWithWorld = true;
    }
    // The old count is compared, so only the first update after a launch sees 0 and clears the
    // flag.
    if (_timeLaunched++ == 0) _justLaunched = false;
    positionSkeweredItems();
    if (onIce) {
        // During a slide the slime leaves from the tip, the end that sits in the wall. The wall is
        // looked up one column ahead in dir: from column 5 flying right, column 6.
        _slimeEmitter->setPosition(get_tip(), y + 1);
        const auto cell = get_tileCoords();
        if (solidCell(cell.x, cell.y))
            bonk();  // slid into the floor
        else if (!solidCell(cell.x + dir, cell.y))
            bonk();  // slid past the end of the ice wall
    }
    // The whole weapon must be outside on either side: at 16 px wide it goes on the left once x is
    // below −16. kill makes it ready for another throw.
    if (x > pxe::PxG::width || x < -width) kill();
}

// Listeners of sigHitWall run first, while the weapon still has its flight velocity and collision
// side. Only then does it stop and become a platform.
void Pikon::getStuck() {
    sigHitWall.dispatch(self());
    playSound(enums::Sounds::stick);
    stuck = true;
    set_immovable(true);
    ready = true;
    set_allowCollisions(UP);
    velocity->set(0, 0);
    acceleration->set(0, 0);
    const double rowTop = get_tileCoords().y * Reg::TILE_HEIGHT;
    // With a row top at 64, a weapon at 65.5 moves up to 64 and one at 67 stays where it is.
    if (std::abs(y - rowTop) <= SNAP) set_y(rowTop);
    // Gives back a slow fall after the stop above. Either style reaches its cap after 2 s: 60 px/s
    // at 30 px/s², or 30 at 15.
    if (onIce) {
        const bool action = Reg::gameStyle == enums::GameStyle::action;
        maxVelocity->y = action ? 60 : 30;
        acceleration->y = action ? 30 : 15;
        // A weapon already trailing slime is not started again. The drops fly back from the wall:
        // for dir 1, x speeds lie between −10 and −50 px/s.
        if (!_slimeEmitter->emitting) {
            _slimeEmitter->velocity.set(-10 * dir, 0, -50 * dir, 10);
            _slimeEmitter->start(false, SLIME_SECONDS);
        }
    }
    // Comes last, so that explodeSprite gets a weapon already at rest in its final place.
    if (auto* world = states::playWorld(); activeEffect == enums::PikonEffects::EXPLODE && world)
        world->explodeSprite(self());
}

void Pikon::bonk() {
    playSound(enums::Sounds::miss);
    set_color(RED);
    canCollide = false;
    stuck = false;
    // Not sliding any more: the ice checks must not bonk again on every update.
    onIce = false;
    // A slight drift back and a quick drop: a weapon flying right at 450 px/s leaves at −10 px/s
    // sideways and 100 px/s down.
    velocity->x = dir >= 1 ? -10 : 10;
    velocity->y = 100;
    // The objects have to be told here, because the kill after the flicker clears the list without
    // calling unskewer.
    releaseSkeweredItems();
    if (const auto me = self())
        pxe::effects::PxFlicker::flicker(me, BONK_SECONDS, BONK_INTERVAL, false, false,
                                         [this](pxe::effects::PxFlicker&) { afterBonk(); });
}

// A second guard beside stopFlickering in launch: a callback that arrives between a launch and the
// next update leaves the new throw alone.
void Pikon::afterBonk() {
    if (!_justLaunched) kill();
}

// A full weapon or an object already on it changes nothing, so an explosive is not counted twice.
// The offset freezes the object's place relative to the weapon: at 108 on a weapon at 100 it stays
// 8 px along.
void Pikon::skewer(const std::shared_ptr<virtuals::Pikonable>& item) {
    if (!item || !get_canSkewer()) return;
    if (std::find(_skeweredItems.begin(), _skeweredItems.end(), item) != _skeweredItems.end()) return;
    item->sigKilled.add({self(), &Pikon::onPikonableKilled});
    item->pikonOffset = std::make_shared<pxe::math::PxPoint>(item->x - x, item->y - y);
    _skeweredItems.push_back(item);
    if (item->explosive) ++_explosives;
}

void Pikon::spring() {
    animation->play("spring", true);
}

// The facing flag doubles as the collision side, so the weapon collides on the side it flies
// towards. dir keeps the raw value, 0 included.
std::int32_t Pikon::set_dir(std::int32_t d) {
    set_facing(d <= 0 ? LEFT : RIGHT);
    set_allowCollisions(facing);
    return dir = d;
}

// Only switches the collisions off; the next update clears the flag and switches them on.
bool Pikon::set_beingTeleported(bool value) {
    beingTeleported = value;
    canCollide = !value;
    canCollideWithWorld = !value;
    return value;
}

// Walks a copy, since unskewer can kill an object and its listeners may change the list meanwhile.
void Pikon::releaseSkeweredItems() {
    const auto items = _skeweredItems;
    for (const auto& item : items)
        if (item) item->unskewer();
    _skeweredItems.clear();
    _explosives = 0;
}

// Runs on every update after the weapon has moved; an object without an offset is put at the
// weapon's own position.
void Pikon::positionSkeweredItems() {
    for (const auto& item : _skeweredItems) {
        if (!item) continue;
        const double dx = item->pikonOffset ? item->pikonOffset->x : 0;
        const double dy = item->pikonOffset ? item->pikonOffset->y : 0;
        item->set_x(x + dx);
        item->set_y(y + dy);
    }
}

void Pikon::onPikonableKilled(std::shared_ptr<virtuals::QelSprite>) {}

// Skewered objects are dropped from the list but neither killed nor released; a caller that wants
// them told uses releaseSkeweredItems first, as bonk does.
void Pikon::kill() {
    _slimeEmitter->emitting = false;
    _skeweredItems.clear();
    ready = true;
    sigGone.dispatch();
    QelSprite::kill();
}

void Pikon::destroy() {
    sigGone.destroy();
    sigHitWall.destroy();
    if (_slimeEmitter) _slimeEmitter->destroy();
    _skeweredItems.clear();
    QelSprite::destroy();
}

void Pikon::enableCollisions() {
    canCollide = true;
    canCollideWithWorld = true;
}

void Pikon::updateCollisionDirection() {
    set_allowCollisions(dir <= 0 ? LEFT : RIGHT);
}

// Kills the objects where releaseSkeweredItems lets them go; it walks a copy for the same reason.
void Pikon::destroySkeweredItems() {
    const auto items = _skeweredItems;
    for (const auto& item : items)
        if (item) item->kill();
    _skeweredItems.clear();
    _explosives = 0;
}

}  // namespace entities

// PlayState, the frame update: the pause key, the reset hold, the level clock, and the collision passes of a
// step with the handlers that decide what each pair of objects does.
#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "game/Reg.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/BarrierPlayer.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/Block.hpp"
#include "game/entities/Bouncepad.hpp"
#include "game/entities/Bubble.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Spikes.hpp"
#include "game/entities/Sponge.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/entities/enemies/Bullet.hpp"
#include "game/entities/enemies/Platformer.hpp"
#include "game/entities/enemies/Sparkball.hpp"
#include "game/entities/virtual/Collectible.hpp"
#include "game/entities/virtual/Enemy.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/HUD.hpp"
#include "game/helpers/QEL.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/TiledLevel.hpp"
#include "game/states/PauseSubState.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/detail/PlayShared.hpp"
#include "kit/Int32.hpp"

namespace states {

namespace {

using detail::as;
using detail::canBePickedUp;
using detail::SPARK_SPEED;
using detail::SPARK_SPREAD;
using entities::Pikon;
using entities::Player;
using entities::virtuals::Pikonable;
using entities::virtuals::QelSprite;
using enums::PikonEffects;
using helpers::QEL;
using pxe::PxG;
using pxe::PxObject;

constexpr double FIRST_RESET_SECOND = 1;  // seconds of level time before the reset hold counts
constexpr double GOAL_MARGIN = 4;         // px the player's centre must be inside each side of the goal
constexpr std::int32_t SPARKS = 3;

std::int32_t signOf(double value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

// The base update runs first, then the passes resolve the overlaps its movement left. The clock is
// advanced before the passes, so a goal reached in this step is timed with this step included.
void PlayState::update(double elapsed) {
    PxState::update(elapsed);
    if (helpers::Controller::justPressedPause() && _canPause) {
        persistentUpdate = false;
        if (Reg::soundBank) Reg::soundBank->pauseMusic();
        openSubState(_subPause);
    }
    updateResetHold(elapsed);
    if (_trackingTime) {
        _levelTime += elapsed;
        if (_HUD) _HUD->updateTimer(_levelTime);
    }
    collisionPasses();
    if (_dust && player) {
        _dust->setPosition(player->x + 6, player->y + player->height);
        if (!player->isWalking)
            _dust->emitting = false;
        else if (!_dust->emitting)
            _dust->launchAngle.set(-90, -90);
    }
    if (_pickupPrompt && player) {
        _pickupPrompt->set_x(player->x);
        _pickupPrompt->set_y(player->y - 20);
        _pickupPrompt->set_visible(!player->get__carryingItem() && player->get_isInGrabRange());
    }
}

// _resetCounter runs down while the key is held and is filled up again on release. It must hold
// Reg::RESET_DELAY before the first hold, since from its initial 0 the first counted step would
// restart. The overlay's alpha shows the progress: with half the delay left it is 0.5.
void PlayState::updateResetHold(double elapsed) {
    // A player already in the goal has finished the level: restarting it would throw the win away.
    if (player && player->inGoal) return;
    if (helpers::Controller::pressedReset() && _levelTime >= FIRST_RESET_SECOND) {
        _resetCounter -= elapsed;
        if (_resetOverlay) _resetOverlay->set_alpha(1 - _resetCounter / Reg::RESET_DELAY);
        if (_resetCounter <= 0) restart();
    } else if (helpers::Controller::justReleasedReset()) {
        _resetCounter = Reg::RESET_DELAY;
        if (_resetOverlay) _resetOverlay->set_alpha(0);
    }
}

// Tiles come first, so the walls have had their turn on the player when separateUnlessIntoWall
// asks whether a shove would end inside one. The argument order of each overlap call is the order
// its handler expects: player before weapon or object, weapon before target, object before solid.
void PlayState::collisionPasses() {
    if (_stage) {
        if (player) _stage->collideWithLevel(player, pairCallback(&PlayState::handlePlayerWorldCollision));
        if (pikon) _stage->collideWithLevel(pikon, pairCallback(&PlayState::handlePikonWorldCollision));
        grpWorldColliders->forEach([this](const std::shared_ptr<pxe::PxBasic>& member) {
            if (auto sprite = as<QelSprite>(member)) performWorldCollision(sprite);
        });
    }
    PxG::overlap(player, pikon, pairCallback(&PlayState::handlePlayerPikonCollision), &QEL::tryCol);
    PxG::overlap(player, grpPlayerColliders, pairCallback(&PlayState::handlePlayerCollision), &QEL::tryCol);
    PxG::overlap(pikon, grpPikonColliders, pairCallback(&PlayState::handlePikonCollision), &QEL::tryCol);
    PxG::overlap(grpPikonColliders, grpSolids, pairCallback(&PlayState::handleSolidCollision), &QEL::tryCol);
}

void PlayState::performWorldCollision(const std::shared_ptr<QelSprite>& sprite) {
    if (!sprite || !sprite->canCollideWithWorld || !_stage) return;
    _stage->collideWithLevel(sprite, pairCallback(&PlayState::handleWorldCollision));
}

// The weak pointer keeps a callback from prolonging the state's life; one called after the state
// has gone does nothing.
pxe::system::PxQuadTree::NotifyCallback PlayState::pairCallback(PairHandler method) {
    const std::weak_ptr<PlayState> weak = self();
    return [weak, method](const ObjectPtr& a, const ObjectPtr& b) {
        if (const auto play = weak.lock()) ((*play).*method)(a, b);
    };
}

// Reads the front layer only. The bounds check matters because handlePikonWorldCollision looks 8
// px past the weapon's tip, which can lie outside the map; 0 then reads as an empty cell.
std::int32_t PlayState::collidableTileAt(std::int32_t column, std::int32_t row) const {
    if (!_stage || !_stage->collidableTileLayers || _stage->collidableTileLayers->empty()) return 0;
    const auto& map = *_stage->collidableTileLayers->front();
    if (column < 0 || row < 0 || column >= map.widthInTiles || row >= map.heightInTiles) return 0;
    return map.getTile(column, row);
}

void PlayState::handlePikonWorldCollision(const ObjectPtr&, const ObjectPtr& object) {
    const auto weapon = std::dynamic_pointer_cast<Pikon>(object);
    if (!weapon) return;
    // Looks 8 px beyond the tip in the direction of dir, in the rows of the weapon's y and of y +
    // 2, which differ when it crosses a row border.
    const auto column = kit::toInt32((weapon->get_tip() + weapon->dir * 8) / Reg::TILE_WIDTH);
    const auto rowA = kit::toInt32(weapon->y / Reg::TILE_HEIGHT);
    const auto rowB = kit::toInt32((weapon->y + 2) / Reg::TILE_HEIGHT);
    const auto a = collidableTileAt(column, rowA);
    const auto b = collidableTileAt(column, rowB);
    const auto t = std::max(a, b);
    // Moves the weapon into the row that has the tile. If rows were 16 px high, y 31 would give
    // rows 1 and 2: with row 1 empty y becomes 32, with row 2 empty it becomes 30, so that y + 2
    // ends on the border. With both filled y stays.
    if (a == 0)
        weapon->set_y(rowB * Reg::TILE_HEIGHT);
    else if (b == 0)
        weapon->set_y(rowB * Reg::TILE_HEIGHT - 2);
    // Tiles 1 to 16 hold the weapon, those above 32 hold it as ice, and 0 or 17 to 32 throw it
    // off: 10 sticks, 40 sticks with onIce, 20 bonks. With the STICK effect every tile leads to
    // the code below, so onIce is not set here. The ice path returns before the sparks and the
    // platform.
    if ((t < 1 || t > 16) && weapon->activeEffect != PikonEffects::STICK) {
        if (t > 32) {
            weapon->onIce = true;
            weapon->getStuck();
        } else {
            weapon->bonk();
        }
        return;
    }
    if (_pikonEmitter) {
        _pikonEmitter->setPosition(weapon->get_tip(), weapon->y);
        _pikonEmitter->velocity.set(-SPARK_SPEED * weapon->dir, -SPARK_SPREAD, -SPARK_SPEED * weapon->dir,
                                    SPARK_SPREAD);
        _pikonEmitter->start(true, 0.1, SPARKS);
    }
    weapon->getStuck();
    if (weapon->activeEffect == PikonEffects::PLAT) spawnPikonPlatform(weapon->x, weapon->y);
}

// Bullets and bubbles end at the first tile they touch. For the rest, separate is passed as the
// process step of overlap with no notify callback, so that step alone does the pushing.
void PlayState::handleWorldCollision(const ObjectPtr& tilemap, const ObjectPtr& object) {
    if (const auto bullet = as<entities::Bullet>(object))
        bullet->kill();
    else if (const auto bubble = as<entities::Bubble>(object))
        bubble->burst();
    else
        PxG::overlap(tilemap, object, nullptr, &PxObject::separate);
}

// A free, moving weapon defeats the player only if its tip lies strictly inside the player's
// width: for a player at x 100 and 10 px wide, 105 does and 100 or 110 does not. Otherwise a free
// weapon pushes the player out, unless it has the SPRING effect, which acts on the player only
// once the weapon is stuck.
void PlayState::handlePlayerPikonCollision(const ObjectPtr& player_, const ObjectPtr& object) {
    const auto hero = std::dynamic_pointer_cast<Player>(player_);
    const auto weapon = std::dynamic_pointer_cast<Pikon>(object);
    if (!hero || !weapon) return;
    const bool spring = weapon->activeEffect == PikonEffects::SPRING;
    if (!weapon->stuck) {
        const double tip = weapon->get_tip();
        if (weapon->velocity->x != 0 && hero->x < tip && tip < hero->x + hero->width) {
            hero->defeat();
            return;
        }
        if (!spring) QEL::separateFirst(hero, weapon);
        return;
    }
    if (spring) {
        weapon->spring();
        hero->bounce();
    } else {
        separateUnlessIntoWall(hero, weapon);
    }
}

// The first matching case wins, so the order counts: collectibles and things to pick up return
// before the contact cases, and any type that also passes the Enemy test must keep its place above
// that case, or touching it would defeat the player.
void PlayState::handlePlayerCollision(const ObjectPtr& player_, const ObjectPtr& object) {
    const auto hero = std::dynamic_pointer_cast<Player>(player_);
    if (!hero || !object) return;
    if (const auto collectible = as<entities::virtuals::Collectible>(object)) {
        collectible->collect();
        if (as<entities::BigCoin>(object)) _gotBigCoin = true;
        return;
    }
    if (canBePickedUp(object)) {
        hero->_overlapItem = as<Pikonable>(object);
        // A sponge on the floor bounces the player only when the player is falling and the centres
        // are at most 4 px apart: centres at 104 and 100 bounce, 105 and 100 do not.
        if (const auto sponge = as<entities::Sponge>(object); sponge && sponge->isOnFloor) {
            const double left = hero->x, right = hero->x + hero->width;
            const bool overlapsX =
                (left > sponge->x && left < sponge->x + sponge->width) ||
                (left <= sponge->x && right > sponge->x && right < sponge->x + sponge->width);
            const double heroCentre = hero->x + hero->fixCenterH;
            const double spongeCentre = sponge->x + sponge->fixCenterH;
            if (hero->y + hero->height > sponge->y && overlapsX && hero->velocity->y > 0 &&
                std::abs(heroCentre - spongeCentre) <= 4) {
                hero->bounce();
                sponge->trigger();
            }
        }
        return;
    }
    if (const auto pad = as<entities::Bouncepad>(object)) {
        hero->bounce();
        pad->trigger();
    } else if (const auto bubble = as<entities::Bubble>(object)) {
        hero->bubbleBounce();
        bubble->burst();
    } else if (const auto charge = as<entities::ChargeBlock>(object)) {
        if (charge->_charged) PxObject::separate(hero, charge);
    } else if (as<entities::Block>(object)) {
        // Called while the two still overlap, before separateFirst moves the player out.
        hero->checkIfSquashed();
        QEL::separateFirst(hero, object);
    } else if (const auto goal = as<entities::Goal>(object)) {
        const double centre = hero->x + hero->width * 0.5;
        // The bounds are inclusive: a goal at x 100 and 16 px wide accepts centres from 104 to
        // 112.
        if (centre >= goal->x + GOAL_MARGIN && centre <= goal->x + goal->width - GOAL_MARGIN) {
            hero->lockControls();
            endCurrentStage();
        }
    } else if (as<entities::enemies::Platformer>(object)) {
        QEL::separateFirst(hero, object);
    } else if (as<entities::Barrel>(object)) {
        separateUnlessIntoWall(hero, object);
    } else if (as<entities::Spikes>(object) || as<entities::DoubleSpikes>(object)) {
        hero->defeat();
    } else if (const auto bullet = as<entities::Bullet>(object)) {
        hero->defeat();
        bullet->kill();
    } else if (as<entities::virtuals::Enemy>(object) || as<entities::BarrierPlayer>(object)) {
        hero->defeat();
    } else {
        PxObject::separate(hero, object);
    }
}

// A thrown barrel moves several pixels a step: a shove that far into a wall is more than the walls'
// separation takes back, and the player would walk on through it. A weapon stuck less than the player's
// height under a ceiling would lift the player into the ceiling the same way. A shove or lift that would end
// inside a solid cell is dropped whole: with the object held in place, the separation writes only the
// player's position and velocity and both objects' touching flags, so those are put back. A contact left
// behind would still count: a FLOOR flag lands the player inside the weapon and takes a jump there, and a
// barrel's stops it in mid-air.
void PlayState::separateUnlessIntoWall(const std::shared_ptr<Player>& hero, const ObjectPtr& object) {
    const auto* cells = solidCells();
    const auto inWall = [&] {
        return cells && cells->isBoxInSolid(hero->x, hero->y, hero->width, hero->height);
    };
    // A player already in a solid cell could fail the later test too, and undoing each push would
    // hold it there, so here the separation is kept.
    if (inWall()) {
        QEL::separateFirst(hero, object);
        return;
    }
    const double x = hero->x, y = hero->y;
    const double vx = hero->velocity->x, vy = hero->velocity->y;
    const std::int32_t heroTouching = hero->touching, objectTouching = object->touching;
    QEL::separateFirst(hero, object);
    if (!inWall()) return;
    hero->set_x(x);
    hero->set_y(y);
    hero->velocity->set(vx, vy);
    hero->touching = heroTouching;
    object->touching = objectTouching;
}

void PlayState::handlePikonCollision(const ObjectPtr& object, const ObjectPtr& other) {
    const auto weapon = std::dynamic_pointer_cast<Pikon>(object);
    const auto target = std::dynamic_pointer_cast<Pikonable>(other);
    if (!weapon || !target || !target->canCollideWithPikon) return;
    // Comes before moving is read, so any change bonk makes to the velocity counts below.
    if (as<entities::Sparkball>(other)) weapon->bonk();
    const bool moving = weapon->velocity->x != 0;
    // A stuck weapon at rest acts as a solid: the target is the one pushed out.
    if (weapon->stuck && !moving) {
        QEL::separateFirst(target, weapon);
        if (weapon->activeEffect == PikonEffects::SPRING && target->_canBounce) {
            target->bounce();
            weapon->spring();
        }
        return;
    }
    // Only a target ahead of the weapon is hit. With dir 1 and the weapon at x 100, a target at
    // 120 gives 1 and goes on; 90 gives -1 and an equal x gives 0, and both are ignored.
    if (signOf(target->x - weapon->x) != weapon->dir) return;
    if (moving) target->hitWith(weapon);
    if (target->sticky) {
        // Separated first so that the weapon sticks at the target's side, not inside it.
        PxObject::separateX(weapon, target);
        weapon->getStuck();
        return;
    }
    if (target->canBeSkewered && !weapon->stuck) {
        weapon->skewer(target);
        return;
    }
    if (const auto teleporter = as<entities::Teleporter>(other)) {
        if (!weapon->stuck) teleporter->teleport(weapon);
        return;
    }
    // Neither bonk nor separation follows, so such a target does not stop the weapon here.
    if (target->killedOnImpact) return;
    if (target->bonks)
        weapon->bonk();
    else
        PxObject::separate(weapon, target);
}

void PlayState::handleSolidCollision(const ObjectPtr& object, const ObjectPtr& solid) {
    if (!object || !solid) return;
    const pxe::PxBasic& first = *object;
    const pxe::PxBasic& second = *solid;
    // Two objects of exactly the same class do not push each other, which also covers an object
    // that is in both groups and meets itself.
    if (typeid(first) == typeid(second)) return;
    const auto item = as<Pikonable>(object);
    if (as<entities::Balloon>(object)) return;
    if (const auto bubble = as<entities::Bubble>(object)) {
        bubble->burst();
        return;
    }
    // Returns for an item that cannot bounce as well, so a pad blocks no object here.
    if (const auto pad = as<entities::Bouncepad>(solid)) {
        if (item && item->_canBounce) {
            item->bounce();
            pad->trigger();
        }
        return;
    }
    // An item that can bounce but is not falling passes through the sponge; one that cannot bounce
    // goes on to the separation below.
    if (const auto sponge = as<entities::Sponge>(solid); sponge && item && item->_canBounce) {
        if (item->velocity->y > 0) {
            item->bounce();
            sponge->trigger();
        }
        return;
    }
    QEL::separateFirst(object, solid);
}

}  // namespace states

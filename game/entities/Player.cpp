// Player: movement, jumping, the weapon, carried objects, power-ups and defeat.
#include "game/entities/Player.hpp"

#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/tweens/misc/ColorTween.hpp"
#include "engine/util/PxClass.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/PlayerStates.hpp"
#include "game/entities/virtual/Pikonable.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/IPlayWorld.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {

using Frames = std::vector<std::int32_t>;

using helpers::Controller;
using pxe::util::PxClass;

constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 18;
constexpr double FALL_SPEED = 400;           // px/s
constexpr double THROW_SPEED = 160;          // px/s of a thrown object
constexpr double POWER_TWEEN_SECONDS = 0.3;  // one way of the power-up's pulse
constexpr double SHAKE_INTENSITY = 0.01;
constexpr double SHAKE_SECONDS = 0.1;
constexpr pxe::util::PxColor WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);

// Silent while there is no sound bank.
void playSound(enums::Sounds sound, bool force = false) {
    if (Reg::soundBank) Reg::soundBank->playSound(sound, force);
}

}  // namespace

Player::Player(double x_, double y_) : QelSprite(x_, y_) {
    numExplosions = 2;
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    animation->add("idle", Frames{0, 1}, 3, true);
    animation->add("walk", Frames{2, 3}, 10, true);
    animation->add("jump", Frames{4}, 1, true);
    animation->add("shoot", Frames{5, 6}, 15, false);
    // "defeat" is this sequence backwards. The end of either matters to onAnimEnd: one finishes
    // the spawning, the other hides the player.
    animation->add("spawn", Frames{10, 9, 8, 7}, 15, false);
    animation->add("defeat", Frames{7, 8, 9, 10}, 15, false);
    animation->add("carryIdle", Frames{11}, 1, true);
    animation->add("carryWalk", Frames{11, 12}, 10, true);
    animation->add("carryJump", Frames{13}, 1, true);
    animation->add("throw", Frames{6, 6, 6}, 15, false);
    // The turn pictures are single frames; the turn is ended by TURN_DURATION in update, not by
    // the animation's end.
    animation->add("turnleft", Frames{14}, 2, false);
    animation->add("turnright", Frames{15}, 2, false);
    animation->add("carryTurnleft", Frames{16}, 2, false);
    animation->add("carryTurnright", Frames{17}, 2, false);
    animation->finishCallback = [this](const std::string& name) { onAnimEnd(name); };
    setFacingFlip(LEFT, true, false);
    setFacingFlip(RIGHT, false, false);
    // The hitbox leaves out 4 px on each side and above, and 4 + 14 = 18 keeps its bottom at the
    // feet of the frame.
    setSize(8, 14);
    offset->set(4, 4);
    // The horizontal cap is also the walking speed: handleMovement sets the velocity straight to
    // it.
    maxVelocity->set(_walkSpeed, FALL_SPEED);
    acceleration->y = _gravity;
    setupFSM();
    setFixedValues();
    // Stays hidden until spawn is called.
    set_visible(false);
    lockControls();
}

std::shared_ptr<Player> Player::self() {
    return std::static_pointer_cast<Player>(weak_from_this().lock());
}

// Starts in the air: landing leads to idle, and from there the spawning flag leads to the spawn
// state. Its end goes back to the jump state, so the player lands once more before idling. Defeat
// and victory have no way out.
void Player::setupFSM() {
    if (fsm) fsm->destroy();
    // The machine keeps a bare pointer to the player, so destroy takes it down before the rest.
    fsm = std::make_shared<FSM>(this);
    const auto* idle = PxClass::of<Idle>();
    const auto* jump = PxClass::of<Jump>();
    const auto* spawningState = PxClass::of<Spawning>();
    const auto* defeatState = PxClass::of<Defeat>();
    const auto* victory = PxClass::of<Victory>();
    fsm->transitions->add(jump, idle, PCond::landed)
        .add(idle, spawningState, PCond::spawning)
        .add(idle, jump, PCond::jumped)
        .add(idle, victory, PCond::touchedGoal)
        .add(jump, victory, PCond::touchedGoal)
        .add(idle, defeatState, PCond::defeated)
        .add(jump, defeatState, PCond::defeated)
        .add(spawningState, jump, PCond::spawned)
        .start(jump);
}

// Only raises the flag; the state machine acts on it at its next update from idle.
void Player::spawn() {
    set_visible(true);
    spawning = true;
}

// The end of "spawn" turns gravity on again and swaps the two flags, which lets the machine leave
// the spawn state. Other animations end without effect here.
void Player::onAnimEnd(const std::string& name) {
    if (name == "spawn") {
        set_visible(true);
        spawning = false;
        spawned = true;
        acceleration->y = _gravity;
    } else if (name == "defeat") {
        set_visible(false);
    }
}

// The state machine runs before the base update, so the velocities it sets already count for this
// frame's movement. The carried object is placed after it, so it does not trail a frame behind.
void Player::update(double elapsed) {
    if (attacking) {
        _attackTimer -= elapsed;
        if (_attackTimer <= 0) {
            attacking = false;
            // Refilled for the next attack. Throws only raise the flag, so one made during an
            // attack does not lengthen it.
            _attackTimer = ATTACK_DURATION;
        }
    }
    if (fsm) fsm->update(elapsed);
    if (isTurning) {
        _turnCounter += elapsed;
        if (_turnCounter >= TURN_DURATION) {
            isTurning = false;
            _turnCounter = 0;
        }
    }
    // A dead object is forgotten before a later press of the shoot key could try to pick it up.
    if (_overlapItem && !_overlapItem->alive) _overlapItem = nullptr;
    if (x < 0) set_x(0);
    // With a width of 8 in an area 320 wide, x stops at 312.
    if (x + fixWidth > pxe::PxG::width) set_x(pxe::PxG::width - fixWidth);
    QelSprite::update(elapsed);
    if (_itemSlot) {
        // Sits on the head: with y at 100, an object 16 px high is put at 84, its bottom at the
        // player's top.
        _itemSlot->set_x(x + _itemOffset);
        _itemSlot->set_y(y - _itemSlot->height);
    }
}

void Player::destroy() {
    if (fsm) fsm->destroy();
    fsm = nullptr;
    // The pulse would otherwise go on writing the tint of a destroyed player.
    if (_powerTween) _powerTween->cancel();
    _powerTween = nullptr;
    sigJumped.destroy();
    sigLanded.destroy();
    sigTurned.destroy();
    sigGrabbedItem.destroy();
    _itemSlot = nullptr;
    _overlapItem = nullptr;
    _pikon = nullptr;
    QelSprite::destroy();
}

// Without a world nothing is solid: walls do not stop the player and checkIfInSolid defeats
// nobody.
bool Player::solidCell(std::int32_t column, std::int32_t row) const {
    auto* const world = states::playWorld();
    return world && world->solidCells() && world->solidCells()->isSolid(column, row);
}

void Player::turn(const char* plain, const char* carrying) {
    isTurning = true;
    animation->play(get__carryingItem() ? carrying : plain, true);
    sigTurned.dispatch(self());
}

void Player::handleMovement() {
    if (_controlsLocked) return;
    const auto cell = get_tileCoords();
    // Left is tested first, so it wins when both directions are held.
    if (Controller::pressedLeft()) {
        // Flush against a wall on the left: nothing changes.
        if (solidCell(cell.x - 1, cell.y) && cell.x * Reg::TILE_WIDTH >= x) return;
        velocity->x = -maxVelocity->x;
        // Compares with the old _dir, which is updated just below, so the turn is played once per
        // change of direction and only on the ground.
        if (!inAir && _dir > 0) turn("turnleft", "carryTurnleft");
        _dir = -1;
        set_facing(LEFT);
    } else if (Controller::pressedRight()) {
        // The mirror case measures the right edge: with 16 px tiles, a player in column 5 is
        // stopped by a solid column 6 once that edge reaches 96.
        if (solidCell(cell.x + 1, cell.y) && x + fixWidth >= (cell.x + 1) * Reg::TILE_WIDTH) return;
        velocity->x = maxVelocity->x;
        if (!inAir && _dir < 0) turn("turnright", "carryTurnright");
        _dir = 1;
        set_facing(RIGHT);
    } else {
        velocity->x = 0;
    }
    isWalking = !inAir && velocity->x != 0;
}

// Makes no ground test itself: called in mid-air on a fresh key press, it jumps again.
void Player::handleJumping() {
    if (_controlsLocked) return;
    if (!Controller::justPressedJump()) return;
    playSound(enums::Sounds::jump);
    velocity->y = -_jumpForce;
    sigJumped.dispatch(self());
}

// One press of the shoot key does one thing, in this order: throw the carried object, pick up the
// one in reach, or throw the weapon. When down and shoot come together, the object is dropped
// first and the press goes on to the other two.
void Player::handleShooting() {
    if (_controlsLocked) return;
    if (Controller::justPressedDown() && get__carryingItem()) dropItem();
    if (!Controller::justPressedShoot()) return;
    if (get__carryingItem()) {
        throwItem();
        return;
    }
    if (_overlapItem && !_overlapItem->onBalloon) {
        if (get_isInGrabRange()) {
            grabItem(_overlapItem);
            return;
        }
        // Out of reach after all: the object is forgotten and the same press still throws the
        // weapon.
        _overlapItem = nullptr;
    }
    if (_pikon && _pikon->ready) throwPikon();
}

// The order matters: reset clears the weapon's effect, so the power-up is applied after it, and
// launch comes last because reset leaves the weapon motionless.
void Player::throwPikon() {
    if (!_pikon || !_pikon->ready) return;
    playSound(enums::Sounds::shoot);
    animation->play("shoot", true);
    attacking = true;
    // Lines up the two centres, then starts the weapon 2 px behind, against the direction of the
    // throw.
    _pikon->reset(x + fixCenterH - _pikon->fixCenterH - 2 * _dir, y + _pikonOriginOffset);
    _pikon->applyEffect(_powerup);
    // The throw that uses up the count still carries the effect applied just above.
    if (--_powerupCounter <= 0) setPowerup(enums::PikonEffects::NONE);
    _pikon->launch(_dir);
}

// Ignored while rising, so a contact lasting several frames gives one bounce and one sound.
void Player::bounce() {
    if (velocity->y < 0) return;
    playSound(enums::Sounds::bounce);
    velocity->y = -_bounceForce;
}

// Also works while rising, and without a sound.
void Player::bubbleBounce() {
    velocity->y = -_bounceForce;
}

// Clears alive directly instead of calling kill, so the sprite stays for the defeat animation,
// whose end hides it. Later calls stop at the first test.
void Player::defeat() {
    if (!alive) return;
    canCollide = false;
    playSound(enums::Sounds::kill);
    if (pxe::PxG::camera) pxe::PxG::camera->shake(SHAKE_INTENSITY, SHAKE_SECONDS);
    alive = false;
}

// Contact above and below in the same frame means the player is caught between two objects.
void Player::checkIfSquashed() {
    if (alive && isTouching(UP) && isTouching(DOWN)) defeat();
}

void Player::checkIfInSolid() {
    if (!alive) return;
    const auto cell = get_tileCoords();
    if (solidCell(cell.x, cell.y)) defeat();
}

// Replaces the effect and the count of throws it lasts; throwPikon counts down and comes back here
// with NONE. EXPLODE has a steady tint, SPRING and STICK pulse, and the remaining effects leave
// the sprite white.
void Player::setPowerup(enums::PikonEffects effect, std::int32_t count) {
    _powerup = effect;
    _powerupCounter = count;
    // A running pulse would keep rewriting the tint of the new power-up.
    if (_powerTween) _powerTween->cancel();
    _powerTween = nullptr;
    // Swings back and forth without end, 0.6 s for a full cycle, until setPowerup or destroy
    // cancels it.
    const auto pulse = [this](pxe::util::PxColor from, pxe::util::PxColor to) {
        set_color(from);
        _powerTween = pxe::tweens::PxTween::color(self(), POWER_TWEEN_SECONDS, from, to,
                                                  {.type = pxe::tweens::PxTween::PINGPONG});
    };
    switch (effect) {
        case enums::PikonEffects::EXPLODE:
            set_color(Reg::COL_PINK);
            break;
        case enums::PikonEffects::SPRING:
            pulse(Reg::COL_GEMYELLOW, Reg::COL_GEMYELLOW_TRANSPARENT);
            break;
        case enums::PikonEffects::STICK:
            pulse(Reg::COL_GEMGREEN, Reg::COL_GEMGREEN_TRANSPARENT);
            break;
        default:
            set_color(WHITE);
            break;
    }
}

// Does nothing when the hands are full. The object stops colliding and falling, since update now
// sets its position each frame.
void Player::grabItem(const std::shared_ptr<virtuals::Pikonable>& item) {
    if (!item || _itemSlot) return;
    sigGrabbedItem.dispatch();
    _itemSlot = item;
    item->canCollide = false;
    item->canCollideWithWorld = false;
    item->canCollideWithPikon = false;
    item->carried = true;
    item->acceleration->y = 0;
    // It rides on the head from now on: a fall speed left from resting on the floor would sink it into the
    // player, and a throw would then land it there instead of sending it off.
    item->velocity->set(0, 0);
    // Centres the object over the hitbox: for one 16 px wide on a player 8 px wide the offset is 4
    // − 8 = −4.
    _itemOffset = kit::toInt32(width * 0.5 - item->width * 0.5);
}

// Tests the player's origin point against the object's box, widened by 6 px sideways and 2 px up
// and down. For an object at (100, 50) of 16 x 16, that point may lie at x 95 to 121 and y 48 to
// 68.
bool Player::get_isInGrabRange() const {
    if (!_overlapItem || !_overlapItem->get_canBePickedUp()) return false;
    const auto a = kit::toInt32(x + origin->x);
    const auto b = kit::toInt32(y + origin->y);
    const auto& item = *_overlapItem;
    return item.x - 6 < a && a < item.x + item.width + 6 && item.y - 2 <= b && b <= item.y + item.height + 2;
}

void Player::throwItem() {
    if (!_itemSlot) return;
    const auto item = _itemSlot;
    // Moved 2 px back from the throwing direction before it flies off.
    item->set_x(item->x - 2 * _dir);
    attacking = true;
    item->throwPikonable(_dir * THROW_SPEED);
    // From here on update no longer pulls the object back onto the head.
    _itemSlot = nullptr;
    _itemOffset = 0;
    animation->play("throw", true);
}

void Player::dropItem() {
    if (!_itemSlot) return;
    const auto item = _itemSlot;
    // Set before the call, so the object already has the player's direction when it is dropped.
    item->_dir = _dir;
    item->dropPikonable();
    _itemSlot = nullptr;
    _itemOffset = 0;
    animation->play("throw", true);
}

// A jump and a throw on one key. The weapon flies plain: reset has cleared its effect, none is
// applied, and the power-up count stays as it was.
void Player::handleSpecial() {
    if (!Controller::justPressedSpecial()) return;
    playSound(enums::Sounds::jump);
    velocity->y = -_jumpForce;
    if (_pikon && _pikon->ready) {
        playSound(enums::Sounds::shoot);
        animation->play("shoot", true);
        attacking = true;
        _pikon->reset(x, y + _pikonOriginOffset);
        _pikon->launch(_dir);
    }
}

// Turns at once, without the turn animation or sigTurned; 0 faces right.
void Player::setDir(std::int32_t d) {
    _dir = d;
    set_facing(d < 0 ? LEFT : RIGHT);
}

}  // namespace entities

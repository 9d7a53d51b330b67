// Player: the character the user steers: walks, jumps, throws the level's weapon, picks up, carries, throws
// and drops objects, carries a weapon power-up and is defeated by hazards. A state machine (PlayerStates)
// decides each frame which of the input handlers run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/addons/util/fsm/PxFSM.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/PikonEffects.hpp"

namespace entities {

class Pikon;
namespace virtuals {
class Pikonable;
}

class Player : public virtuals::QelSprite {
public:
    using FSM = pxe::addons::util::fsm::PxFSM<Player>;

    static inline const std::string IMAGE = "assets/images/player.png";
    static constexpr double ATTACK_DURATION = 0.2;  // seconds
    static constexpr double TURN_DURATION = 0.12;   // seconds

    // Hidden, controls locked, gravity on.
    explicit Player(double x = 0, double y = 0);

    void givePikon(const std::shared_ptr<Pikon>& weapon) { _pikon = weapon; }
    // The entrance door has appeared.
    void spawn();
    void onAnimEnd(const std::string& name);
    void lockControls(bool locked = true) { _controlsLocked = locked; }
    void update(double elapsed) override;
    void destroy() override;

    // The input handlers the states call; nothing while the controls are locked.
    void handleMovement();
    void handleJumping();
    void handleShooting();

    // A spring weapon or bounce object below; only while not rising.
    void bounce();
    void bubbleBounce();
    // Only once: a player no longer alive is left alone.
    void defeat();
    // Squashed between a ceiling and a floor in one frame.
    void checkIfSquashed();
    // A door closed on the player's cell.
    void checkIfInSolid();
    void setPowerup(enums::PikonEffects effect, std::int32_t count = 1);
    void grabItem(const std::shared_ptr<virtuals::Pikonable>& item);
    void throwItem();
    void dropItem();
    bool get__carryingItem() const { return _itemSlot != nullptr; }
    bool get_isInGrabRange() const;
    // Only when the weapon is ready.
    void throwPikon();
    // Present for completeness; nothing in the game calls them.
    void handleSpecial();
    void setDir(std::int32_t d);

    // Builds the machine and its eight transitions; Jump is the start state.
    void setupFSM();

    bool _controlsLocked = true;
    std::shared_ptr<FSM> fsm;
    double _jumpForce = 200;    // px/s
    double _bounceForce = 280;  // px/s
    double _gravity = 600;      // px/s²
    double _walkSpeed = 86;     // px/s
    std::shared_ptr<virtuals::Pikonable> _itemSlot;
    // An object the player overlaps that could be picked up; set by the play state.
    std::shared_ptr<virtuals::Pikonable> _overlapItem;
    std::int32_t _itemOffset = 0;
    std::shared_ptr<Pikon> _pikon;
    // The weapon starts this many pixels below the player's top.
    std::int32_t _pikonOriginOffset = 6;
    bool attacking = false;
    double _attackTimer = ATTACK_DURATION;
    // On the ground and moving (the play state's dust trail reads it).
    bool isWalking = false;
    bool isTurning = false;
    double _turnCounter = 0;
    pxe::util::signal::PxSignal1<std::shared_ptr<Player>> sigJumped;
    pxe::util::signal::PxSignal1<std::shared_ptr<Player>> sigLanded;
    pxe::util::signal::PxSignal1<std::shared_ptr<Player>> sigTurned;
    pxe::util::signal::PxSignal0 sigGrabbedItem;
    bool inAir = false;
    // Set by the play state when the level ends at the goal.
    bool inGoal = false;
    bool spawning = false;
    bool spawned = false;
    enums::PikonEffects _powerup = enums::PikonEffects::NONE;
    std::int32_t _powerupCounter = 0;
    std::shared_ptr<pxe::tweens::PxTween> _powerTween;

    std::shared_ptr<Player> self();

private:
    bool solidCell(std::int32_t column, std::int32_t row) const;
    void turn(const char* plain, const char* carrying);
};

}  // namespace entities

// The player's machine states and their conditions.
#include "game/entities/PlayerStates.hpp"

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/SoundBank.hpp"

namespace entities {

namespace {

// Walking or standing, carrying or not.
void playGroundAnimation(Player& player) {
    // Only a speed of exactly zero counts as standing; the slightest drift still shows the walk
    // frames.
    const bool moving = player.velocity->x != 0;
    const bool carrying = player.get__carryingItem();
    if (moving)
        player.animation->play(carrying ? "carryWalk" : "walk");
    else
        player.animation->play(carrying ? "carryIdle" : "idle");
}

void playSound(enums::Sounds sound, bool force = false) {
    if (Reg::soundBank) Reg::soundBank->playSound(sound, force);
}

}  // namespace

// inAir is cleared before sigLanded goes out, so its listeners already see a grounded player.
void Idle::enter(Player& player, PlayerFSM&) {
    player.inAir = false;
    playGroundAnimation(player);
    playSound(enums::Sounds::land);
    player.sigLanded.dispatch(player.self());
}

// The handlers run first, so an attack or turn one of them starts is seen by the check below in
// the same frame and is not overwritten by the ground animation.
void Idle::update(double, Player& player, PlayerFSM&) {
    player.handleMovement();
    player.handleJumping();
    player.handleShooting();
    // The turn, shoot and throw animations play out first.
    if (!player.attacking && !player.isTurning) playGroundAnimation(player);
}

// Also entered when the player merely walks off a ledge, so nothing here may assume that a jump
// was made.
void Jump::enter(Player& player, PlayerFSM&) {
    player.inAir = true;
    player.animation->play(player.get__carryingItem() ? "carryJump" : "jump");
}

void Jump::update(double, Player& player, PlayerFSM& fsm) {
    player.handleMovement();
    // y grows downwards, so this needs a falling player: one who left the floor by jumping is
    // rising and gets no second jump. After stepping off a ledge a press at 0.05 s still jumps,
    // one at 0.1 s does not.
    if (player.velocity->y > 0 && fsm.age < LEDGE_GRACE) player.handleJumping();
    // Caps the rise instead of stopping it: at -200 an early release leaves -100, while a rise
    // already slowed to -60 is left alone.
    if (helpers::Controller::justReleasedJump() && player.velocity->y < RELEASE_SPEED)
        player.velocity->y = RELEASE_SPEED;
    player.handleShooting();
}

void Spawning::enter(Player& player, PlayerFSM&) {
    player.animation->play("spawn");
    // Without acceleration the player hangs in place while the entrance animation runs.
    player.velocity->set(0, 0);
    player.acceleration->set(0, 0);
    player.set_y(player.y - 4);
}

void Spawning::exit(Player& player) {
    player.lockControls(false);
}

void Defeat::enter(Player& player, PlayerFSM&) {
    player.animation->play("defeat");
    player.velocity->set(0, 0);
    player.acceleration->set(0, 0);
}

void Defeat::update(double, Player& player, PlayerFSM&) {
    if (player.animation->get_finished()) player.kill();
}

// Only sideways motion is stopped, so a player who reaches the goal in mid-air goes on falling.
void Victory::enter(Player& player, PlayerFSM&) {
    playSound(enums::Sounds::goal, true);
    player.animation->play("defeat");
    player.velocity->x = 0;
    player.acceleration->x = 0;
}

bool PCond::landed(Player* player) {
    return player && player->isTouching(Player::FLOOR);
}
// The exact opposite of landed for a real player: any loss of floor contact counts, not just a
// jump. A null player makes both false.
bool PCond::jumped(Player* player) {
    return player && !player->isTouching(Player::FLOOR);
}
bool PCond::touchedGoal(Player* player) {
    return player && player->inGoal;
}
bool PCond::defeated(Player* player) {
    return player && !player->alive;
}
bool PCond::spawning(Player* player) {
    return player && player->spawning;
}
bool PCond::spawned(Player* player) {
    return player && player->spawned && !player->spawning;
}

}  // namespace entities

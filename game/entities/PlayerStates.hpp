// The player's machine states and their transition conditions: which input handlers run and which
// animation plays while on the ground, in the air, spawning, defeated or at the goal.
#pragma once

#include "engine/addons/util/fsm/PxFSMState.hpp"
#include "game/entities/Player.hpp"

namespace entities {

using PlayerState = pxe::addons::util::fsm::PxFSMState<Player>;
using PlayerFSM = pxe::addons::util::fsm::PxFSM<Player>;

// On the ground.
class Idle : public PlayerState {
public:
    void enter(Player& player, PlayerFSM& fsm) override;
    void update(double elapsed, Player& player, PlayerFSM& fsm) override;
};

// In the air: walking, a jump only within the ledge grace, a cut-short jump on release, throwing.
class Jump : public PlayerState {
public:
    static constexpr double LEDGE_GRACE = 0.08;    // seconds after leaving the floor
    static constexpr double RELEASE_SPEED = -100;  // px/s: the rise left after an early release

    void enter(Player& player, PlayerFSM& fsm) override;
    void update(double elapsed, Player& player, PlayerFSM& fsm) override;
};

class Spawning : public PlayerState {
public:
    void enter(Player& player, PlayerFSM& fsm) override;
    // Leaving hands the controls to the user.
    void exit(Player& player) override;
};

class Defeat : public PlayerState {
public:
    void enter(Player& player, PlayerFSM& fsm) override;
    // The player is killed once "defeat" has played out.
    void update(double elapsed, Player& player, PlayerFSM& fsm) override;
};

class Victory : public PlayerState {
public:
    void enter(Player& player, PlayerFSM& fsm) override;
};

// Conditions of the player's transition table; touching is the previous frame's.
struct PCond {
    static bool landed(Player* player);
    static bool jumped(Player* player);
    static bool touchedGoal(Player* player);
    static bool defeated(Player* player);
    static bool spawning(Player* player);
    static bool spawned(Player* player);
};

}  // namespace entities

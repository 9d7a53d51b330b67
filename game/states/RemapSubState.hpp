// RemapSubState: the overlay that waits for one key or gamepad button for an action and reports it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/text/PxText.hpp"
#include "engine/util/signal/PxSignal.hpp"

namespace states {

// Reads nothing for its first 0.2 s; then Escape just pressed cancels, a gamepad button just pressed or a
// key held is taken (keys are taken when held, so a key still down from before counts).
class RemapSubState : public pxe::PxSubState {
public:
    static constexpr double DELAY = 0.2;  // seconds before input is read

    // name: the action shown in the message ("Jump", "Pikon" or "Reset").
    explicit RemapSubState(const std::string& name);

    void create() override;
    void update(double elapsed) override;
    void showThings();
    void hideThings();
    // No screen of the game calls these three.
    void resumeGame(const std::string& = "");
    // sigPickedExit, then the title screen.
    void quitGame(const std::string& = "");
    void restartStage(const std::string& = "");

    std::shared_ptr<pxe::PxSprite> _bg;
    std::shared_ptr<pxe::text::PxText> _title;
    pxe::util::signal::PxSignal0 sigPickedExit;
    // (binding id, from the gamepad): a key code or a gamepad input id.
    pxe::util::signal::PxSignal2<std::int32_t, bool> sigRemapped;
    std::vector<std::shared_ptr<pxe::input::PxInput>> _keyArray;
    std::int32_t _myKey = -100;  // negative: nothing taken yet
    std::string _buttonName = "BTN";
    std::shared_ptr<pxe::text::PxText> _msg;
    double _delay = DELAY;
};

}  // namespace states

// UnlockSubState: the overlay's texts and its late jump.
#include "game/states/UnlockSubState.hpp"

#include "engine/PxG.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/states/detail/UnlockTexts.hpp"

namespace states {

namespace {

using pxe::PxG;

}  // namespace

// Shows the unlock's title and message with a jump prompt, and closes itself instead of switching
// state. update counts its own calls in _counter and accepts jump only after enough of them, so
// the wait depends on the update rate, not on elapsed time.
UnlockSubState::UnlockSubState(enums::Unlocks unlockType)
    : PxSubState(static_cast<std::int32_t>(0xFF000000u)), _unlockType(unlockType) {}

void UnlockSubState::create() {
    PxSubState::create();
    auto texts = detail::makeUnlockTexts(_unlockType);
    _title = texts.title;
    _message = texts.message;
    add(_title);
    add(_message);
    _prompt = std::make_shared<helpers::Prompt>(enums::Actions::JUMP, "OK");
    _prompt->set_y(PxG::height - 32);
    _prompt->screenCenter(pxe::util::PxAxes::X);
    add(_prompt);
}

void UnlockSubState::update(double elapsed) {
    // steps is the count before this update, 0 on the first. Jump needs steps above 60, so the
    // 62nd update is the first that can close.
    const std::int32_t steps = _counter++;
    if (steps == CLOSE_AFTER_STEPS - 1)
        add(_prompt);
    else if (steps > CLOSE_AFTER_STEPS && helpers::Controller::justPressedJump()) {
        Reg::saveGame();
        close();
    }
    PxSubState::update(elapsed);
}

}  // namespace states

// UnlockSubState: the overlay's texts and its late jump.
#include "game/states/UnlockSubState.hpp"

#include "engine/PxG.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/detail/Localised.hpp"

namespace states {

namespace {

using helpers::detail::localised;
using pxe::PxG;

}  // namespace

UnlockSubState::UnlockSubState(enums::Unlocks unlockType)
    : PxSubState(static_cast<std::int32_t>(0xFF000000u)), _unlockType(unlockType) {}

void UnlockSubState::create() {
    PxSubState::create();
    _title = std::make_shared<pxe::text::PxText>(0, 32, 0, localised("$UNLOCK_TITLE"), 16);
    _title->screenCenter(pxe::util::PxAxes::X);
    _message = std::make_shared<pxe::text::PxText>(0, _title->y + _title->get_height() + 16, PxG::width * 0.5,
                                                   std::string(), 8);
    if (_unlockType == enums::Unlocks::timeattack) {
        _message->set_text(localised("$UNLOCK_TA"));
        Reg::seenUnlockTimeattack = true;
    } else {
        _message->set_text(localised("$UNLOCK_BW"));
        Reg::seenUnlockBonusworld = true;
    }
    _message->screenCenter(pxe::util::PxAxes::X);
    for (const auto& text : {_title, _message}) {
        text->set_alignment("center");
        add(text);
    }
    _prompt = std::make_shared<helpers::Prompt>(enums::Actions::JUMP, "OK");
    _prompt->set_y(PxG::height - 32);
    _prompt->screenCenter(pxe::util::PxAxes::X);
    add(_prompt);
}

void UnlockSubState::update(double elapsed) {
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

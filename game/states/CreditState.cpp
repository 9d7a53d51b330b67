// CreditState: the credits text, its markup and the way back.
#include "game/states/CreditState.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/PxG.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "kit/Int32.hpp"

namespace states {

namespace {

// Shows the credits as one text block and goes back to the state it was given. section puts
// markers around each title, and create maps the markers to colours when it applies the markup.
// The state to return to is held until update hands it to the switch or destroy destroys it, and
// both leave the pointer null.
std::string section(const std::string& title, const std::string& lines) {
    return "<T>" + title + "<T>\n" + lines + "\n\n";
}

}  // namespace

const std::string CreditState::CONTENT =
    section("Design, Programming, Graphics, Things", "the Pikon team") +
    section("Music", "Arcade Jam, Don't Fall Off the Clouds, Eight Bit Ninjas, Radio Kid, Trial of Spikes") +
    section("Testing and QA", "the Pikon team\nthe level solver") +
    section("Special Thanks", "the SDL developers\nMy parents\nthe Debian maintainers\n\n...and all of you") +
    "<M>See you next game!<M>";

CreditState::CreditState(std::shared_ptr<pxe::PxState> callingState)
    : _callingState(std::move(callingState)), _content(CONTENT) {
    // Refusing null here means that a null pointer later on has one meaning: the state has already
    // been handed over or destroyed.
    if (!_callingState) throw std::invalid_argument("CreditState: no state to return to");
}

void CreditState::create() {
    PxState::create();
    const auto pink = std::make_shared<pxe::text::PxTextFormat>(static_cast<std::uint32_t>(Reg::COL_PINK));
    const auto green =
        std::make_shared<pxe::text::PxTextFormat>(static_cast<std::uint32_t>(Reg::COL_GEMGREEN));
    _credits = std::make_shared<pxe::text::PxText>(0, 0, 0, _content, 8);
    _credits->set_alignment("center");
    // The markup is applied before centring, so that the text is measured in its final form.
    _credits->applyMarkup(_content, {{pink, "<T>"}, {green, "<M>"}});
    _credits->screenCenter();
    add(_credits);

    _prompt = std::make_shared<helpers::Prompt>(enums::Actions::PIKON, helpers::detail::localised("$M_BACK"));
    _prompt->setPosition(kit::toInt32(std::floor(pxe::PxG::width - 64)), pxe::PxG::height - 20);
    add(_prompt);
}

void CreditState::update(double) {
    // The member is emptied as the state is handed over. Otherwise destroy, run when the credits
    // are left, would destroy the very state being switched to. It also makes a second press do
    // nothing.
    if (helpers::Controller::justPressedShoot() && _callingState)
        pxe::PxG::switchState(std::exchange(_callingState, nullptr));
}

void CreditState::destroy() {
    if (_callingState) {
        _callingState->destroy();
        _callingState = nullptr;
    }
    PxState::destroy();
}

}  // namespace states

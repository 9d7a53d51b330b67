// MiState: the two splash images on a timer, then the title screen.
#include "game/states/MiState.hpp"

#include <string>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/states/detail/SwitchTo.hpp"

namespace states {

// Shows two splash images one after the other on a single timer and then asks for the title
// screen. create() sets up the shared registry, puts the first image up and starts the timer; each
// expiry comes back through onTimerUp(), which moves _current on. The timer's callback holds the
// state weakly, since the state owns the timer.
void MiState::create() {
    PxState::create();
    if (pxe::PxG::mouse) pxe::PxG::mouse->set_visible(false);
    Reg::init();
    _miLogo = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/mi_splash.png"));
    _hfLogo = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/hf.png"));
    _logos = {_miLogo, _hfLogo};
    _timer = std::make_shared<pxe::util::PxTimer>();
    add(_logos.front());
    const std::weak_ptr<MiState> weak = std::static_pointer_cast<MiState>(shared_from_this());
    _timer->start(LOGO_TIME, [weak](pxe::util::PxTimer& timer) {
        if (auto self = weak.lock()) self->onTimerUp(timer);
    });
    pxe::PxG::camera->fade(static_cast<std::int32_t>(0xFF000000u), FADE_TIME, true);
}

void MiState::onTimerUp(pxe::util::PxTimer& timer) {
    helpers::Controller::checkForGamepad();
    // _current starts at 1 because create() has already added image 0: the first expiry adds image
    // 1, the second finds 2 of 2 and switches.
    if (_current < static_cast<std::int32_t>(_logos.size())) {
        add(_logos[static_cast<std::size_t>(_current)]);
        ++_current;
        timer.reset(LOGO_TIME);
        return;
    }
    detail::switchTo(Reg::levelManager->nextStates.menuState, "title screen");
}

void MiState::update(double elapsed) {
    helpers::Controller::checkForGamepad();
    PxState::update(elapsed);
}

}  // namespace states

// The shared parts of the menu screens and the title-screen request.
#include "game/states/detail/MenuScreen.hpp"

#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/addons/display/PxBackdrop.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"

namespace states::detail {

// Helpers that build common menu parts and start the switch to the title screen. The backdrop and
// title are added to the state passed in, so the order of calls sets what is drawn on top, while
// the cursor is only returned for the caller to place.
void addCheckerBackdrop(pxe::PxState& state, pxe::util::PxColor tint) {
    auto backdrop =
        std::make_shared<pxe::addons::display::PxBackdrop>(std::string("assets/images/checkerboard.png"));
    backdrop->set_color(tint);
    backdrop->velocity->set(0, -10);
    state.add(backdrop);
}

std::shared_ptr<pxe::text::PxText> addScreenTitle(pxe::PxState& state, const std::string& text) {
    auto title = std::make_shared<pxe::text::PxText>(0, 16, pxe::PxG::width, text, 16);
    title->set_alignment("center");
    title->screenCenter(pxe::util::PxAxes::X);
    title->set_x(title->x + 4);
    title->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, Reg::COL_PINK, 2, 2);
    state.add(title);
    return title;
}

std::shared_ptr<pxe::PxSprite> menuCursor() {
    return std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/cursor.png"));
}

void requestTitleScreen(const char* screen) {
    // A missing level manager gives an empty factory, so one check below covers both cases.
    const auto& title = Reg::levelManager ? Reg::levelManager->nextStates.menuState : pxe::PxStateType();
    if (!title) throw std::logic_error(std::string(screen) + ": no title screen to switch to");
    auto state = title();
    // The new state is given the factory that made it before it is handed to switchState.
    state->_type = title;
    pxe::PxG::switchState(state);
}

}  // namespace states::detail

// PauseSubState: the framed pause menu (Resume, Restart, Quit) with the hint that holding the weapon control
// hides it, so that the player can look at the level.
#pragma once

#include <memory>
#include <string>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/helpers/MenuBox.hpp"
#include "game/helpers/Prompt.hpp"

namespace states {

// Built at its first opening and reused for every later pause; each opening shows all its parts again.
class PauseSubState : public pxe::PxSubState {
public:
    explicit PauseSubState(pxe::util::PxColor bgColor = 0);

    void create() override;
    // Escape or start closes; holding the weapon control hides the parts, its release shows them.
    void update(double elapsed) override;
    void showThings();
    void hideThings();

    // The menu's choices; the entry's text is not read.
    void resumeGame(const std::string& = "");
    // A fresh play state of the same level, which opens the level-start overlay again.
    void restartStage(const std::string& = "");
    // sigPickedExit, then the title screen (the catalogue's menuState).
    void quitGame(const std::string& = "");

    std::shared_ptr<pxe::PxSprite> _bg;
    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<helpers::MenuBox> _menu;
    std::shared_ptr<pxe::text::PxText> _hint;
    std::shared_ptr<helpers::Prompt> _prompt;
    pxe::util::signal::PxSignal0 sigPickedExit;
};

}  // namespace states

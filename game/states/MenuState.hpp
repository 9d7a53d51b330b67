// MenuState: the title screen and main menu: the logo halves slide together, the screen flashes, the title
// sound plays and the menu appears; it opens an unlock screen when one is due, and it snows at Christmas.
#pragma once

#include <memory>
#include <string>

#include "engine/PxObject.hpp"
#include "engine/PxSprite.hpp"
#include "engine/PxState.hpp"
#include "engine/effects/PxParticle.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/system/PxSound.hpp"
#include "game/helpers/MenuBox.hpp"

namespace states {

class MenuState : public pxe::PxState {
public:
    static constexpr double LOGO_TIME = 0.8;      // seconds the logo halves take to meet
    static constexpr double LOGO_END_X = 116;     // (416 − 184) / 2
    static constexpr double LOGO_TOP = 42;        // y of the upper half
    static constexpr double SUBTITLE_TIME = 0.3;  // seconds of the subtitle's fade in
    static constexpr double TITLE_VOLUME = 0.3;
    static constexpr std::int32_t SNOW_FLAKES = 300;
    static constexpr double SNOW_FREQUENCY = 0.03;  // seconds between two flakes

    void create() override;
    void update(double elapsed) override;

    // The three logo sprites, sliding and fading in; the menu follows when the upper half arrives.
    void showLogo();
    void createMenu();
    // Recomputes the unlock flags and opens the unlock screen when an unlock has not been announced.
    void checkUnlocks();

    // The menu's callbacks; each gets the entry's text, which only toggleTimeAttack reads.
    void startNewGame(const std::string& text);
    void continueGame(const std::string& text);
    void levelSelect(const std::string& text);
    void enterOptions(const std::string& text);
    void toggleTimeAttack(const std::string& value);
    void quitGame(const std::string& text);

    std::shared_ptr<helpers::MenuBox> _mainMenu;
    std::shared_ptr<pxe::PxSprite> _bg;
    // Loaded while sound effects are on; the title screen never plays it.
    std::shared_ptr<pxe::system::PxSound> dasound;
    // 24 to 26 December, local date.
    bool _snowEnabled = false;
    std::shared_ptr<pxe::effects::PxTypedEmitter> _snowEmitter;
    // An invisible strip just below the screen that the flakes come to rest on.
    std::shared_ptr<pxe::PxObject> _snowFloor;

private:
    // The flash, the title sound, the subtitle's fade, then the menu.
    void onLogoArrived(const std::shared_ptr<pxe::PxSprite>& subtitle);
    void startSnow();
};

}  // namespace states

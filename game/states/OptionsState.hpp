// OptionsState: the options screen: music, sound effects and full screen on or off, the ways to the controls
// screen and the credits, and "Confirm & Exit", which applies and saves the choices.
#pragma once

#include <memory>
#include <string>

#include "engine/PxState.hpp"
#include "engine/text/PxText.hpp"
#include "game/helpers/MenuBox.hpp"

namespace states {

// The choices live in the fields until "Confirm & Exit"; leaving by "Controls" or "Credits" drops them.
class OptionsState : public pxe::PxState {
public:
    void create() override;
    void addCursor();

    // Menu callbacks; each receives the entry's value as shown. A toggle's field becomes (value == "$M_ON").
    void toggleMusic(const std::string& value);
    void toggleSound(const std::string& value);
    void toggleFullscreen(const std::string& value);
    // "English" picks "en-EN", any other value "de-DE"; no entry offers it.
    void changeLanguage(const std::string& value);
    void showRemapScreen(const std::string& = "");
    // The credits, which lead to a fresh options screen.
    void showCredits(const std::string& = "");
    // Applies the choices, reloads the localisation for _locale, saves the options, then the title screen.
    void exit(const std::string& = "");

    std::shared_ptr<helpers::MenuBox> _menu;
    bool _musicOn = true;
    bool _soundOn = true;
    bool _fullscreen = false;
    std::string _locale;
    std::shared_ptr<pxe::text::PxText> _title;
};

}  // namespace states

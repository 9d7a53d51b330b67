// OptionsState: the screen's layout, its toggles and the three ways out.
#include "game/states/OptionsState.hpp"

#include "engine/PxG.hpp"
#include "game/Reg.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/CreditState.hpp"
#include "game/states/RemapState.hpp"
#include "game/states/detail/MenuScreen.hpp"
#include "localisation/Lingo.hpp"

namespace states {

namespace {

using helpers::detail::localised;

// Edits copies of the current settings through a menu. create() fills the fields from the sound
// bank, the window and the registry, the toggle callbacks change just those fields, and exit()
// writes them back before it asks for the title screen. A toggle receives the displayed word, so
// isOn() compares it with the same localised text that create() put into the entry.
bool isOn(const std::string& value) {
    return value == localised("$M_ON");
}

}  // namespace

void OptionsState::create() {
    PxState::create();
    detail::addCheckerBackdrop(*this, Reg::COL_BLUE);
    // Without a sound bank both fields keep their default of true, and exit() skips the write
    // back.
    if (Reg::soundBank) {
        _musicOn = Reg::soundBank->musicOn;
        _soundOn = Reg::soundBank->soundOn;
    }
    _fullscreen = pxe::PxG::get_fullscreen();
    _locale = Reg::locale;
    _title = detail::addScreenTitle(*this, localised("$MO_TITLE"));

    std::weak_ptr<OptionsState> weak = std::static_pointer_cast<OptionsState>(shared_from_this());
    // Turns a member function into a menu callback. The state owns the menu, which keeps the
    // callbacks, so a strong pointer here would form a cycle and keep both alive.
    const auto call = [weak](void (OptionsState::*action)(const std::string&)) {
        return [weak, action](const std::string& value) {
            if (auto self = weak.lock()) (self.get()->*action)(value);
        };
    };
    const std::vector<std::string> onOff{localised("$M_ON"), localised("$M_OFF")};
    _menu = std::make_shared<helpers::MenuBox>(*this);
    // The last argument is the index of the starting value in onOff: music on gives 0, the first
    // word, and music off gives 1.
    _menu->addValueItem(onOff, call(&OptionsState::toggleMusic), localised("$MO_MUSIC") + ": ", "",
                        _musicOn ? 0 : 1);
    _menu->addValueItem(onOff, call(&OptionsState::toggleSound), localised("$MO_SFX") + ": ", "",
                        _soundOn ? 0 : 1);
    _menu->addValueItem(onOff, call(&OptionsState::toggleFullscreen), localised("$MO_FULL") + ": ", "",
                        _fullscreen ? 0 : 1);
    _menu->addItem("Controls", call(&OptionsState::showRemapScreen));
    _menu->addItem(localised("$MO_CREDITS"), call(&OptionsState::showCredits));
    _menu->addItem(localised("$MO_QUIT"), call(&OptionsState::exit));
    _menu->positionBox(pxe::PxG::width * 0.5, pxe::PxG::height * 0.5 - 16);
    add(_menu);
    // Connected before flyInOptions() starts the movement, so the signal can't be missed; the
    // cursor is set once, when it fires.
    _menu->sigFlownIn.addOnce([weak] {
        if (auto self = weak.lock()) self->addCursor();
    });
    _menu->flyInOptions();
}

void OptionsState::addCursor() {
    _menu->setCursor(detail::menuCursor());
}

void OptionsState::toggleMusic(const std::string& value) {
    _musicOn = isOn(value);
}

void OptionsState::toggleSound(const std::string& value) {
    _soundOn = isOn(value);
}

void OptionsState::toggleFullscreen(const std::string& value) {
    _fullscreen = isOn(value);
}

void OptionsState::changeLanguage(const std::string& value) {
    _locale = value == "English" ? "en-EN" : "de-DE";
}

void OptionsState::showRemapScreen(const std::string&) {
    pxe::PxG::switchState(std::make_shared<RemapState>());
}

void OptionsState::showCredits(const std::string&) {
    pxe::PxG::switchState(std::make_shared<CreditState>(std::make_shared<OptionsState>()));
}

void OptionsState::exit(const std::string&) {
    if (Reg::soundBank) {
        Reg::soundBank->musicOn = _musicOn;
        Reg::soundBank->soundOn = _soundOn;
    }
    pxe::PxG::set_fullscreen(_fullscreen);
    // init() is called through this pointer next, so a missing Lingo is created first.
    if (!Reg::ft) Reg::ft = std::make_shared<lingo::Lingo>();
    Reg::ft->init(_locale);
    Reg::saveOptions();
    detail::requestTitleScreen("OptionsState");
}

}  // namespace states

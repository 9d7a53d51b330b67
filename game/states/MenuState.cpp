// MenuState: the title screen's logo animation, main menu, unlock check and Christmas snow.
#include "game/states/MenuState.hpp"

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/effects/PxEmitterMode.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "game/Reg.hpp"
#include "game/enums/Actions.hpp"
#include "game/enums/Unlocks.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/Prompt.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/detail/SwitchTo.hpp"
#include "kit/Lib.hpp"

namespace states {

namespace {

using helpers::detail::localised;
using pxe::PxG;
using pxe::tweens::PxTween;

// Runs the title screen: it loads the progress, slides the logo in and then offers the main menu.
// The catalogue in Reg::levelManager and the flags in Reg are shared by these steps: create loads
// them, checkUnlocks derives the unlock flags, and createMenu reads both later, when the logo has
// arrived. Menu choices set the game mode, quit, or switch to one of the catalogue's nextStates,
// after picking a level where one is to be played. For a few days in December create also adds
// falling snow, which update stops at a floor.
constexpr std::int32_t DEBUGGER_KEY = 68;  // D

}  // namespace

void MenuState::create() {
    PxState::create();
    persistentUpdate = false;
    set_bgColor(static_cast<std::int32_t>(0xFF000000u));
    Reg::soundBank->stopMusic();
    Reg::levelManager->loadFirstLevel();
    // Has to come before checkUnlocks, which works out the unlock flags from the loaded progress.
    Reg::loadGame();
    Reg::soundBank->loadSounds();
    if (PxG::debugger) PxG::debugger->toggleKeys = {DEBUGGER_KEY};
    if (PxG::mouse) PxG::mouse->set_visible(false);

    _bg = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/title/title_bg.png"));
    add(_bg);
    showLogo();
    const auto prompt = std::make_shared<helpers::Prompt>(enums::Actions::JUMP, localised("$CMD_SELECT"));
    prompt->setPosition(16, PxG::height - 20);
    add(prompt);
    if (Reg::soundBank->soundOn) dasound = PxG::sound->load("assets/sounds/blip.wav");
    checkUnlocks();
    startSnow();
}

void MenuState::showLogo() {
    const auto upper =
        std::make_shared<pxe::PxSprite>(0, LOGO_TOP, std::string("assets/images/title/logo_upper.png"));
    // The two halves start outside opposite edges, the upper one just left of the screen and the
    // lower one its own width beyond the right edge, and they meet at LOGO_END_X.
    upper->set_x(-upper->get_width());
    const auto lower =
        std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/title/logo_lower.png"));
    lower->setPosition(PxG::width + lower->get_width(), upper->y + upper->get_height());
    const auto subtitle = std::make_shared<pxe::PxSprite>(
        208, lower->y + lower->get_height() + 2, std::string("assets/images/title/logo_japanese.png"));
    // Invisible until onLogoArrived fades it in.
    subtitle->set_alpha(0);
    add(upper);
    add(lower);
    add(subtitle);

    const std::weak_ptr<MenuState> weak = std::static_pointer_cast<MenuState>(shared_from_this());
    // One callback is enough for both halves, since they share the target x, the duration and the
    // easing and so arrive together. It keeps the subtitle alive itself but refers to the state
    // weakly, so leaving the screen early means no menu is built.
    PxTween::tween(upper, {{"x", LOGO_END_X}}, LOGO_TIME,
                   {.onComplete =
                        [weak, subtitle](PxTween&) {
                            if (auto self = weak.lock()) self->onLogoArrived(subtitle);
                        },
                    .ease = pxe::tweens::PxEase::cubeOut});
    PxTween::tween(lower, {{"x", LOGO_END_X}}, LOGO_TIME, {.ease = pxe::tweens::PxEase::cubeOut});
}

void MenuState::onLogoArrived(const std::shared_ptr<pxe::PxSprite>& subtitle) {
    PxG::camera->flash();
    if (Reg::soundBank->soundOn) PxG::sound->play("assets/sounds/titlesound.wav", TITLE_VOLUME);
    PxTween::tween(subtitle, {{"alpha", 1}}, SUBTITLE_TIME);
    // The menu is made here and not in create, so nothing can be chosen while the logo is still
    // moving.
    createMenu();
}

void MenuState::createMenu() {
    _mainMenu = std::make_shared<helpers::MenuBox>(*this);
    const std::weak_ptr<MenuState> weak = std::static_pointer_cast<MenuState>(shared_from_this());
    // Turns a member function into a menu callback. The menu belongs to the state, so the callback
    // holds a weak reference to avoid a cycle, and it does nothing once the state is gone.
    const auto choose = [weak](void (MenuState::*action)(const std::string&)) {
        return [weak, action](const std::string& text) {
            if (auto self = weak.lock()) (self.get()->*action)(text);
        };
    };
    // An index of 0 or less counts as no progress and offers a new game in place of continuing.
    if (Reg::levelManager->getLatestLevelIndex() <= 0)
        _mainMenu->addItem(localised("$MM_NEWGAME"), choose(&MenuState::startNewGame));
    else
        _mainMenu->addItem(localised("$MM_CONTINUE"), choose(&MenuState::continueGame));
    // The start index follows the order of the list, 0 for off and 1 for on, so the entry opens
    // showing the mode in force.
    if (Reg::unlockedTimeattack)
        _mainMenu->addValueItem({localised("$M_OFF"), localised("$M_ON")},
                                choose(&MenuState::toggleTimeAttack), localised("$MM_TIMEATK") + ": ", "",
                                Reg::get_timeAttackOn() ? 1 : 0);
    _mainMenu->addItem(localised("$MM_STAGE"), choose(&MenuState::levelSelect));
    _mainMenu->addItem(localised("$MM_OPTIONS"), choose(&MenuState::enterOptions));
    _mainMenu->addItem(localised("$MM_QUIT"), choose(&MenuState::quitGame));
    _mainMenu->positionBox(PxG::width * 0.5, PxG::height * 0.5);
    _mainMenu->setCursor(std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/cursor.png")));
    add(_mainMenu);
}

void MenuState::checkUnlocks() {
    auto& levels = *Reg::levelManager;
    Reg::unlockedTimeattack = levels.get_allRegularLevelsBeat();
    // The bonus world needs the levels as well as the coins, so with a level unbeaten it is locked
    // again whatever coins were got.
    if (!levels.get_allRegularLevelsBeat()) {
        Reg::unlockedBonusworld = false;
        return;
    }
    Reg::unlockedBonusworld = levels.get_allRegularCoinsGot();
    const auto unlockState = levels.nextStates.unlockState;
    const auto open = [&unlockState](enums::Unlocks unlock) {
        pxe::PxStateType type;
        // Wraps the factory, which wants to know the unlock, in one that takes no argument. Both
        // values are copied into it because it may be called after this function has returned.
        // Without an unlock factory, type stays empty.
        if (unlockState) type = [unlockState, unlock] { return unlockState(unlock); };
        detail::switchTo(type, "unlock screen");
    };
    // At most one unlock screen is opened per visit. If both are due, time attack comes first and
    // the bonus world waits until the title screen is created again with the first one marked as
    // seen.
    if (!Reg::seenUnlockTimeattack)
        open(enums::Unlocks::timeattack);
    else if (!Reg::seenUnlockBonusworld && Reg::unlockedBonusworld)
        open(enums::Unlocks::bonusworld);
}

void MenuState::startSnow() {
    const kit::LocalDate today = kit::Lib::localDate();
    // True on 24, 25 and 26 December by the local date. It is read once per visit, so a screen
    // left open past midnight keeps its answer.
    _snowEnabled = today.month == 12 && today.day >= 24 && today.day <= 26;
    if (!_snowEnabled) return;
    _snowEmitter = std::make_shared<pxe::effects::PxTypedEmitter>(0, 0, SNOW_FLAKES);
    _snowEmitter->makeParticles(2, 2, pxe::util::PxColor::WHITE, SNOW_FLAKES);
    _snowEmitter->width = PxG::width;
    _snowEmitter->launchMode = pxe::effects::PxEmitterMode::SQUARE;
    _snowEmitter->set_solid(true);
    _snowEmitter->lifespan.set(3, 6);
    _snowEmitter->velocity.set(-16, 100, 16, 130, 0, 200, 0, 300);
    add(_snowEmitter);
    _snowEmitter->start(false, SNOW_FREQUENCY, 0);
    // The floor's top edge lies exactly at the bottom of the screen, so the floor itself is out of
    // view.
    _snowFloor = std::make_shared<pxe::PxObject>(0, PxG::height, PxG::width, 16);
    // Immovable, so that separating the two moves the flake and not the floor.
    _snowFloor->immovable = true;
    add(_snowFloor);
}

void MenuState::update(double elapsed) {
    PxState::update(elapsed);
    // The emitter and the floor exist only if startSnow got past its date check, and this tests
    // the same flag before using them.
    if (!_snowEnabled) return;
    // Runs after the base update, so the flakes are tested where this step has moved them; one
    // that has met the floor loses its speed and stays there.
    PxG::overlap(
        _snowEmitter, _snowFloor,
        [](const pxe::PxObjectPtr& flake, const pxe::PxObjectPtr&) {
            if (flake) flake->velocity->set(0, 0);
        },
        &pxe::PxObject::separate);
}

void MenuState::startNewGame(const std::string&) {
    auto& levels = *Reg::levelManager;
    levels.loadFirstLevel();
    // The list is set back along with the level, so a new game runs through the regular levels
    // whatever list was in use before.
    levels.levelArray = levels.regularArray;
    detail::switchTo(levels.nextStates.playState, "play state");
}

void MenuState::continueGame(const std::string&) {
    // The level has to be made current before the switch, because the play state's factory is
    // given no level.
    Reg::levelManager->loadLatestLevel();
    detail::switchTo(Reg::levelManager->nextStates.playState, "play state");
}

void MenuState::levelSelect(const std::string&) {
    detail::switchTo(Reg::levelManager->nextStates.levelState, "stage select");
}

void MenuState::enterOptions(const std::string&) {
    detail::switchTo(Reg::levelManager->nextStates.optionsState, "options screen");
}

void MenuState::toggleTimeAttack(const std::string& value) {
    // Compares the displayed text, so it must use the same key as the list in createMenu; any
    // other text selects the regular mode.
    Reg::gameMode = value == localised("$M_ON") ? enums::GameMode::timeAttack : enums::GameMode::regular;
}

void MenuState::quitGame(const std::string&) {
    kit::Lib::exit(0);
}

}  // namespace states

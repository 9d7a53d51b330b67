// Reg: the weapon colour map, the backdrop change, the registry's initial values and the start-up of the
// shared services.
#include "game/Reg.hpp"

#include "engine/PxG.hpp"
#include "engine/util/PxSave.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SaveFailures.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "kit/Assets.hpp"
#include "kit/Bitmap.hpp"
#include "localisation/Lingo.hpp"

namespace {

// Inserted in this order: EXPLODE, SPRING, STICK, PLAT, NONE.
std::map<enums::PikonEffects, pxe::util::PxColor> buildColorMap() {
    using enums::PikonEffects;
    std::map<PikonEffects, pxe::util::PxColor> colours;
    // The literal is above the largest signed 32-bit value, so the cast keeps the bits and changes
    // the sign: 0xFFFF004D becomes -65459. Alpha stays in the top byte.
    colours.emplace(PikonEffects::EXPLODE, static_cast<std::int32_t>(0xFFFF004Du));
    colours.emplace(PikonEffects::SPRING, static_cast<std::int32_t>(0xFFFFA300u));
    colours.emplace(PikonEffects::STICK, static_cast<std::int32_t>(0xFF00E436u));
    colours.emplace(PikonEffects::PLAT, static_cast<std::int32_t>(0xFF29ADFFu));
    colours.emplace(PikonEffects::NONE, static_cast<std::int32_t>(0xFFFFFFFFu));
    return colours;
}

}  // namespace

// Filled during static initialisation, so static initialisers in other source files must not read
// it: their order against this one is not fixed.
const std::map<enums::PikonEffects, pxe::util::PxColor> Reg::COLORMAP = buildColorMap();

void Reg::changeBackground(std::shared_ptr<kit::BitmapData> bitmapData) {
    if (bg) bg->setBitmapData(std::move(bitmapData));
}

void Reg::resetStatics() {
    BG_MENU = kit::Assets::getBitmapData(BG_MENU_ASSET);
    // Clearing a pointer gives up only the registry's share; an object lives on while something
    // else holds it. The null services also matter to init, which creates just the ones that are
    // missing, so the next init starts with new ones.
    bg = nullptr;
    main = nullptr;
    levelManager = nullptr;
    statBox = nullptr;
    soundBank = nullptr;
    saveFailures = nullptr;
    ft = nullptr;
    playState = nullptr;
    save = nullptr;
    optionsSave = nullptr;
    defaultSaveName = "pikon";
    saveInitialized = false;
    progressUnsaved = false;
    optionsUnsaved = false;
    locale = "en-EN";
    gameMode = enums::GameMode::regular;
    gameStyle = enums::GameStyle::action;
    totalTime = 0;
    unlockedTimeattack = false;
    seenUnlockTimeattack = false;
    unlockedBonusworld = false;
    seenUnlockBonusworld = false;
}

void Reg::init() {
    // Main::create has the same check, so whichever runs first makes the object and both use it.
    if (!saveFailures) saveFailures = std::make_shared<helpers::SaveFailures>();
    if (pxe::PxG::save) helpers::SaveFailures::watch(*pxe::PxG::save);
    if (!levelManager) levelManager = std::make_shared<helpers::LevelManager>();
    if (!statBox) statBox = std::make_shared<helpers::StatBox>();
    if (!soundBank) soundBank = std::make_shared<helpers::SoundBank>();
    // Must come before the localisation object is started, because the stored options can replace
    // locale, which is read two lines below.
    loadOptions();
    // Replaced even when one exists, so a pointer kept from before a second init still refers to
    // the old object.
    ft = std::make_shared<lingo::Lingo>();
    ft->init(locale, [] {});
    helpers::Controller::checkForGamepad();
}

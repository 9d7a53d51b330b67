// Reg: the game's registry: its constants and palette, the colour of each weapon effect, the shared services,
// the game mode and style, the unlock flags, the two save objects and the backdrop.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/util/PxColor.hpp"
#include "game/enums/GameMode.hpp"
#include "game/enums/GameStyle.hpp"
#include "game/enums/PikonEffects.hpp"

class Main;
namespace helpers {
class LevelManager;
class SaveFailures;
class StatBox;
class SoundBank;
}  // namespace helpers
namespace states {
class PlayState;
}
namespace lingo {
class Lingo;
}
namespace kit {
class Bitmap;
class BitmapData;
}  // namespace kit
namespace pxe::util {
class PxSave;
}

// Static members only; never instantiated.
class Reg {
public:
    Reg() = delete;

    static constexpr std::int32_t TILE_WIDTH = 16;  // pixels
    static constexpr std::int32_t TILE_HEIGHT = 16;
    static constexpr double GRAVITY = 300;      // pixels per second squared
    static constexpr double RESET_DELAY = 0.6;  // seconds the reset action is held before the level restarts

    // Palette, ARGB; the _TRANSPARENT members have alpha 0xCC.
    static constexpr pxe::util::PxColor COL_PINK = static_cast<std::int32_t>(0xFFFF004Du);
    static constexpr pxe::util::PxColor COL_ORANGE = static_cast<std::int32_t>(0xFFFFA300u);
    static constexpr pxe::util::PxColor COL_BLUE = static_cast<std::int32_t>(0xFF1D2B53u);
    static constexpr pxe::util::PxColor COL_GEMBLUE = static_cast<std::int32_t>(0xFF29ADFFu);
    static constexpr pxe::util::PxColor COL_GEMGREEN = static_cast<std::int32_t>(0xFF00E436u);
    static constexpr pxe::util::PxColor COL_GEMGREEN_TRANSPARENT = static_cast<std::int32_t>(0xCC00E436u);
    static constexpr pxe::util::PxColor COL_GEMYELLOW = COL_ORANGE;
    static constexpr pxe::util::PxColor COL_GEMYELLOW_TRANSPARENT = static_cast<std::int32_t>(0xCCFFA300u);
    static constexpr pxe::util::PxColor COL_SLIME = static_cast<std::int32_t>(0xFFFFEC27u);

    // The tint of each weapon effect; every member has an entry (NONE is white).
    static const std::map<enums::PikonEffects, pxe::util::PxColor> COLORMAP;

    static constexpr const char* BG_MENU_ASSET = "assets/images/title/title_bg.png";
    // The title image, from the kit's asset cache; loaded by resetStatics, once the assets are registered.
    static inline std::shared_ptr<kit::BitmapData> BG_MENU;
    // The backdrop behind the game area; the document object sets it.
    static inline std::shared_ptr<kit::Bitmap> bg;

    // Shared services: created by init or by their owners, kept for the whole run.
    static inline std::shared_ptr<Main> main;
    static inline std::shared_ptr<helpers::LevelManager> levelManager;
    static inline std::shared_ptr<helpers::StatBox> statBox;
    static inline std::shared_ptr<helpers::SoundBank> soundBank;
    // The failed saves still to be told to the player (drawn by the document's helpers::SaveNotice).
    static inline std::shared_ptr<helpers::SaveFailures> saveFailures;
    // Made anew by every init.
    static inline std::shared_ptr<lingo::Lingo> ft;
    // The play state, set when it is created; level objects reach it as states::playWorld().
    static inline std::shared_ptr<states::PlayState> playState;
    // The progress store (bound by initSave) and the options store.
    static inline std::shared_ptr<pxe::util::PxSave> save;
    static inline std::shared_ptr<pxe::util::PxSave> optionsSave;

    static inline std::string defaultSaveName = "pikon";
    static inline bool saveInitialized = false;
    // Whether the last save of the progress or of the options failed; the values are tried once more at
    // quit (retryUnsavedAtQuit).
    static inline bool progressUnsaved = false;
    static inline bool optionsUnsaved = false;
    // The locale the localisation object starts with; the options store replaces it.
    static inline std::string locale = "en-EN";
    static inline enums::GameMode gameMode = enums::GameMode::regular;
    static inline enums::GameStyle gameStyle = enums::GameStyle::action;
    // Seconds: the running sum of level times in time attack, never reset during a run.
    static inline double totalTime = 0;
    static inline bool unlockedTimeattack = false;
    static inline bool seenUnlockTimeattack = false;
    static inline bool unlockedBonusworld = false;
    static inline bool seenUnlockBonusworld = false;

    // True exactly while gameMode is timeAttack.
    static bool get_timeAttackOn() { return gameMode == enums::GameMode::timeAttack; }

    // Shows the bitmap data on the backdrop (nothing while there is no backdrop).
    static void changeBackground(std::shared_ptr<kit::BitmapData> bitmapData);

    // Every mutable member back to its initial value, as at program start (the services and saves null),
    // and BG_MENU loaded; the start-up calls it once the assets are registered, a test to begin a new run.
    static void resetStatics();

    // Creates the missing services, loads the options, (re)creates the localisation object and looks for a
    // gamepad.
    static void init();

    // The progress store ("pikon" when no name is given) and the options store "options".
    static void initSave(const std::string& name = "");
    static void saveGame(const std::string& name = "");
    static void loadGame(const std::string& name = "");
    static void saveOptions();
    static void loadOptions();
    // The end of the run: the progress, options and statistics whose last save failed are written once more
    // as they are (unless the disk has not finished the writes already handed to it), and what stays unsaved
    // is said on stderr, promising nothing more.
    static void retryUnsavedAtQuit();
};

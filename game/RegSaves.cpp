// Reg's progress and options saves: the stores "pikon" and "options", bound on first use and written
// through the engine's store (temporary file, rename, previous good file kept as the backup), and the last
// try at quit of what they could not save.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SaveFailures.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/helpers/detail/StoreBinding.hpp"
#include "kit/Files.hpp"
#include "kit/Int32.hpp"
#include "localisation/Lingo.hpp"

namespace {

using helpers::Controller;
using helpers::SaveFailures;
using pxe::util::PxSave;
using pxe::util::PxSaveRecord;
using pxe::util::PxSaveValue;

constexpr const char* OPTIONS_STORE = "options";
constexpr std::size_t MAX_PROGRESS_BYTES = std::size_t{1} << 20;
constexpr const char* FALLBACK_LOCALE = "en-EN";

// The name the progress store was first bound under, for binding again after a failure.
std::string& progressStoreName() {
    static std::string name;
    return name;
}

// A stored flag: true only for true or a non-zero number.
std::optional<bool> flagOf(const PxSaveValue& value) {
    if (const auto b = value.asBool()) return b;
    if (const auto n = value.asNumber()) return *n != 0;
    return std::nullopt;
}

// A stored integer; a float is truncated toward zero. A number outside the int range is no key code.
std::optional<std::int32_t> intOf(const PxSaveValue& value) {
    const auto n = value.asNumber();
    if (!n || *n <= INT32_MIN - 1.0 || *n >= INT32_MAX + 1.0) return std::nullopt;
    return kit::toInt32(*n);
}

// The locales the locale index lists; only "en-EN" when the index cannot be read.
std::vector<std::string> listedLocales() {
    try {
        lingo::Lingo index;
        index.init(FALLBACK_LOCALE);
        return index.locales();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Locale index not read: %s\n", error.what());
        return {FALLBACK_LOCALE};
    }
}

// The stored locale when the locale index lists it, else "en-EN".
std::string acceptedLocale(const PxSaveValue& value) {
    const std::string* stored = value.asString();
    if (!stored) return FALLBACK_LOCALE;
    for (const auto& listed : listedLocales())
        if (listed == *stored) return *stored;
    std::fprintf(stderr, "Stored locale is not in the locale index; using %s.\n", FALLBACK_LOCALE);
    return FALLBACK_LOCALE;
}

// The items of a stored list (the store has two list kinds), or none for any other value.
const std::vector<PxSaveValue>* itemsOf(const PxSaveValue& value) {
    if (const auto array = value.asArray()) return &array->items;
    if (const auto list = value.asList()) return &list->items;
    return nullptr;
}

// Whether every item of the list, up to the first count, is a record.
bool recordsUpTo(const std::vector<PxSaveValue>& items, std::size_t count) {
    const std::size_t end = std::min(items.size(), count);
    for (std::size_t i = 0; i < end; ++i)
        if (!items[i].asRecord()) return false;
    return true;
}

// A progress record the game can use: each key absent or of the kind saveGame writes ("worldArray" a list of
// world lists of level records, "skipArray" a list of level records, the unlock flags flags or numbers).
// Items past what the catalogue can hold are not looked at; the merge ignores them too.
bool usableProgress(const PxSaveRecord& data) {
    constexpr std::size_t MAX_WORLDS = 5, MAX_LEVELS = 25, MAX_SKIPPED = 105;
    if (const auto& worlds = data.get("worldArray"); !worlds.isNull()) {
        const auto* items = itemsOf(worlds);
        if (!items) return false;
        for (std::size_t i = 0; i < std::min(items->size(), MAX_WORLDS); ++i) {
            const auto* levels = itemsOf((*items)[i]);
            if (!levels || !recordsUpTo(*levels, MAX_LEVELS)) return false;
        }
    }
    if (const auto& skipped = data.get("skipArray"); !skipped.isNull()) {
        const auto* items = itemsOf(skipped);
        if (!items || !recordsUpTo(*items, MAX_SKIPPED)) return false;
    }
    for (const char* flag : {"uta", "seenUta", "ubw", "seenUbw"})
        if (const auto& value = data.get(flag); !value.isNull() && !flagOf(value)) return false;
    return true;
}

// Writes a store's record as it stands; a failure is said (at once, or at the frame after the write landed),
// also to the player (the save's own reason, or that the store is not open), marks the store unsaved and
// leaves the values for the next save, which at quit is the last one.
void flushStore(PxSave& save, const std::string& storeName, bool& unsaved, SaveFailures::Store store,
                bool atQuit) {
    const auto done = [&unsaved, storeName, store, atQuit, inMemory = save.keptInMemory()](bool written) {
        unsaved = !written;
        if (!written) SaveFailures::sayNotSaved(store, storeName, atQuit, inMemory);
    };
    // An unbound save answers no callback.
    if (save.checkBinding()) {
        save.flush(0, done);
        return;
    }
    SaveFailures::failedNotOpen(storeName);
    done(false);
}

void flushProgress(bool atQuit) {
    flushStore(*Reg::save, progressStoreName(), Reg::progressUnsaved, SaveFailures::Store::PROGRESS, atQuit);
}

void flushOptions(bool atQuit) {
    flushStore(*Reg::optionsSave, OPTIONS_STORE, Reg::optionsUnsaved, SaveFailures::Store::OPTIONS, atQuit);
}

void ensureOptionsSave() {
    if (Reg::optionsSave) return;
    Reg::optionsSave = std::make_shared<PxSave>();
    // Small, but its syncs are the disk's to take: a frame never waits for them.
    Reg::optionsSave->inBackground = true;
    helpers::SaveFailures::watch(*Reg::optionsSave);
    helpers::detail::bindOrKeepInMemory(*Reg::optionsSave, OPTIONS_STORE);
}

}  // namespace

void Reg::initSave(const std::string& name) {
    const std::string storeName = name.empty() ? defaultSaveName : name;
    if (saveInitialized && save) return;
    save = std::make_shared<PxSave>();
    save->usable = usableProgress;
    // The game's progress is some 30 KB (105 levels and as many skipped); a file larger than this holds
    // records no game writes and is not parsed.
    save->maxFileBytes = MAX_PROGRESS_BYTES;
    // Handed to the store writer like the statistics, after them: it writes in the order it was given, so a
    // level end's statistics are on disk no later than its progress, and the level end waits for neither. A
    // newer progress goes behind the statistics handed over before it, never ahead of them.
    save->inBackground = true;
    helpers::SaveFailures::watch(*save);
    save->backgroundTurn = kit::WriteTurn::AFTER_EARLIER_WRITES;
    progressStoreName() = storeName;
    helpers::detail::bindOrKeepInMemory(*save, storeName);
    saveInitialized = true;
}

void Reg::saveGame(const std::string& name) {
    if (!saveInitialized || !save) initSave(name);
    helpers::detail::rebindIfUnbound(*save, progressStoreName());
    PxSaveRecord& data = *save->data;
    if (levelManager) {
        data.set("worldArray", levelManager->worldArrayForStore());
        data.set("skipArray", levelManager->skippedLevelsForStore());
    }
    data.set("uta", unlockedTimeattack);
    data.set("seenUta", seenUnlockTimeattack);
    data.set("ubw", unlockedBonusworld);
    data.set("seenUbw", seenUnlockBonusworld);
    flushProgress(false);
}

void Reg::loadGame(const std::string& name) {
    if (!saveInitialized || !save) initSave(name);
    const PxSaveRecord& data = *save->data;
    if (levelManager) {
        if (const auto& worlds = data.get("worldArray"); !worlds.isNull())
            levelManager->loadExistingWorldArray(worlds);
        if (const auto& skipped = data.get("skipArray"); !skipped.isNull())
            levelManager->loadSkippedLevels(skipped);
    }
    if (const auto& uta = data.get("uta"); !uta.isNull()) {
        unlockedTimeattack = flagOf(uta).value_or(false);
        seenUnlockTimeattack = flagOf(data.get("seenUta")).value_or(false);
    } else {
        unlockedTimeattack = seenUnlockTimeattack = false;
    }
    if (const auto& ubw = data.get("ubw"); !ubw.isNull()) {
        unlockedBonusworld = flagOf(ubw).value_or(false);
        seenUnlockBonusworld = flagOf(data.get("seenUbw")).value_or(false);
    } else {
        unlockedBonusworld = seenUnlockBonusworld = false;
    }
}

void Reg::saveOptions() {
    ensureOptionsSave();
    helpers::detail::rebindIfUnbound(*optionsSave, OPTIONS_STORE);
    PxSaveRecord& data = *optionsSave->data;
    data.set("music", soundBank ? soundBank->musicOn : true);
    data.set("sound", soundBank ? soundBank->soundOn : true);
    data.set("fullscreen", pxe::PxG::get_fullscreen());
    data.set("locale", ft ? ft->locale : locale);
    data.set("btnJump", Controller::ID_Jump);
    data.set("btnPikon", Controller::ID_Pikon);
    data.set("btnReset", Controller::ID_Reset);
    data.set("btnPadJump", Controller::ID_Pad_Jump);
    data.set("btnPadPikon", Controller::ID_Pad_Pikon);
    data.set("btnPadReset", Controller::ID_Pad_Reset);
    data.set("disablePad", Controller::forceDisableGamepad);
    flushOptions(false);
}

void Reg::retryUnsavedAtQuit() {
    // Writes still under way past the end's bound: the disk does not answer, and is not asked again.
    const bool hung = kit::writesPending();
    if (progressUnsaved && save) {
        if (hung)
            SaveFailures::sayNotSaved(SaveFailures::Store::PROGRESS, progressStoreName(), true);
        else
            flushProgress(true);
    }
    if (optionsUnsaved && optionsSave) {
        if (hung)
            SaveFailures::sayNotSaved(SaveFailures::Store::OPTIONS, OPTIONS_STORE, true);
        else
            flushOptions(true);
    }
    if (statBox) statBox->retryUnsavedAtQuit(hung);
}

// With "music" stored, every key is read; one absent or of the wrong kind takes its default.
void Reg::loadOptions() {
    ensureOptionsSave();
    const PxSaveRecord& data = *optionsSave->data;
    if (data.get("music").isNull()) return;
    if (soundBank) {
        soundBank->musicOn = flagOf(data.get("music")).value_or(true);
        soundBank->soundOn = flagOf(data.get("sound")).value_or(true);
    }
    pxe::PxG::set_fullscreen(flagOf(data.get("fullscreen")).value_or(false));
    locale = acceptedLocale(data.get("locale"));
    Controller::set_ID_Jump(intOf(data.get("btnJump")).value_or(-1));
    Controller::set_ID_Pikon(intOf(data.get("btnPikon")).value_or(-1));
    Controller::set_ID_Reset(intOf(data.get("btnReset")).value_or(-1));
    Controller::set_ID_Pad_Jump(intOf(data.get("btnPadJump")).value_or(-1));
    Controller::set_ID_Pad_Pikon(intOf(data.get("btnPadPikon")).value_or(-1));
    Controller::set_ID_Pad_Reset(intOf(data.get("btnPadReset")).value_or(-1));
    Controller::set_forceDisableGamepad(flagOf(data.get("disablePad")).value_or(false));
}

// OptionsState: its entries in English and German and where they stand, the toggles' start values, leaving
// by the controls or the credits without applying anything, "Confirm & Exit", and golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/util/PxSave.hpp"
#include "game/states/CreditState.hpp"
#include "game/states/OptionsState.hpp"
#include "game/states/RemapState.hpp"
#include "tests/game/states/MenuScreenFixture.hpp"

namespace {

using menuscreens::SpyTitle;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using states::OptionsState;

// Set-up for the options tests. The screen keeps its choices in its own fields, so the tests
// compare three places: those fields, the live settings in the sound bank and the engine, and the
// stored record.
class OptionsScreenTest : public menuscreens::MenuScreenTest {
protected:
    static std::vector<std::string> entries(const OptionsState& screen) {
        std::vector<std::string> texts;
        for (int i = 0; i < screen._menu->get__numItems(); ++i)
            texts.push_back(screen._menu->getValueAt(i)->get_text());
        return texts;
    }
    // The options store as a new save object reads it.
    static std::shared_ptr<pxe::util::PxSaveRecord> stored() {
        // Binds a new save object instead of asking one the game already holds, so the tests see
        // what was really written. The record is held by a shared pointer and outlives the local
        // save object.
        pxe::util::PxSave save;
        EXPECT_TRUE(save.bind("options"));
        return save.data;
    }
    // Down count times, then the key.
    void choose(int down, int key = PxKey::SPACE) {
        // Counts from the entry the cursor is on, not from the top: with the cursor on entry 2, a
        // count of 3 reaches entry 5, "Confirm & Exit".
        for (int i = 0; i < down; ++i) press(PxKey::DOWN);
        press(key);
    }
};

TEST_F(OptionsScreenTest, EntriesStartFromTheCurrentSettingsAndStandAtTheCentre) {
    const struct {
        bool music, sound, fullscreen;
        std::vector<std::string> shown;
    } rows[] = {
        {true,
         true,
         false,
         {"Music: On", "SFX: On", "Fullscreen: Off", "Controls", "Credits", "Confirm & Exit"}},
        {true,
         false,
         false,
         {"Music: On", "SFX: Off", "Fullscreen: Off", "Controls", "Credits", "Confirm & Exit"}},
        {false,
         true,
         true,
         {"Music: Off", "SFX: On", "Fullscreen: On", "Controls", "Credits", "Confirm & Exit"}},
    };
    for (const auto& r : rows) {
        // The settings are changed before the screen is made, because it copies them into its
        // choices at the start.
        Reg::soundBank->musicOn = r.music;
        Reg::soundBank->soundOn = r.sound;
        PxG::set_fullscreen(r.fullscreen);
        const auto screen = show<OptionsState>();
        EXPECT_EQ(entries(*screen), r.shown);
        EXPECT_EQ(screen->_musicOn, r.music);
        EXPECT_EQ(screen->_soundOn, r.sound);
        EXPECT_EQ(screen->_fullscreen, r.fullscreen);
    }
    // The last row, music off.
    const auto screen = current<OptionsState>();
    // Lets the cursor's flight end first, since its width is compared with that of the finished
    // image below.
    wait(1.1);
    const auto first = screen->_menu->getValueAt(0);
    EXPECT_DOUBLE_EQ(first->x, 208 - std::floor(screen->_menu->get__maxWidth() / 2));
    EXPECT_DOUBLE_EQ(first->y, 104);
    EXPECT_EQ(screen->_title->get_text(), "Options");
    EXPECT_DOUBLE_EQ(screen->_title->y, 16);
    EXPECT_DOUBLE_EQ(screen->_menu->get__cursor()->get_width(), 8) << "the cursor image once flown in";

    // Music off: right shows the first value and turns the choice on, without touching the bank.
    press(PxKey::RIGHT);
    EXPECT_EQ(first->get_text(), "Music: On");
    EXPECT_TRUE(screen->_musicOn);
    EXPECT_FALSE(Reg::soundBank->musicOn);
    // Left undoes the choice just made, so the toggle works in both directions.
    press(PxKey::LEFT);
    EXPECT_FALSE(screen->_musicOn);
}

TEST_F(OptionsScreenTest, GermanEntriesComeFromTheGermanData) {
    // The locale is set before the screen is made, since the entries get their texts when they are
    // built.
    useLocale("de-DE");
    const auto screen = show<OptionsState>();
    EXPECT_EQ(entries(*screen), (std::vector<std::string>{"Musik: An", "Effekte: An", "Vollbild: Aus",
                                                          "Controls", "Mitwirkende", "Speichern & Ende"}));
    EXPECT_EQ(screen->_title->get_text(), "Optionen");
    press(PxKey::RIGHT);
    // Music starts as on, so one step to the right shows "Aus". Comparing the shown text with the
    // English words would not tell the two German values apart.
    EXPECT_FALSE(screen->_musicOn) << "a toggle reads the German values";
}

// The rows hold entry positions: 3 is Controls and 4 is Credits. All three toggles are changed
// first, so a setting applied on the way out would show up in the checks.
TEST_F(OptionsScreenTest, LeavingByControlsOrCreditsAppliesAndSavesNothing) {
    const struct {
        int down;
        bool (*arrived)();
    } rows[] = {
        {3, [] { return current<states::RemapState>() != nullptr; }},
        {4, [] { return current<states::CreditState>() != nullptr; }},
    };
    for (const auto& r : rows) {
        show<OptionsState>();
        press(PxKey::RIGHT);  // music off
        press(PxKey::DOWN);
        press(PxKey::RIGHT);  // effects off
        press(PxKey::DOWN);
        press(PxKey::RIGHT);  // full screen on
        // The cursor is already on entry 2 after the toggles, so only the difference is left: 1
        // more down for Controls, 2 for Credits.
        choose(r.down - 2);
        EXPECT_TRUE(r.arrived()) << r.down;
        EXPECT_TRUE(Reg::soundBank->musicOn);
        EXPECT_TRUE(Reg::soundBank->soundOn);
        EXPECT_FALSE(PxG::get_fullscreen());
        EXPECT_FALSE(optionsStored());
        // A new screen shows the music as on again, so the abandoned choice was not kept anywhere
        // between visits.
        EXPECT_EQ(entries(*show<OptionsState>())[0], "Music: On")
            << "the next visit starts from the settings";
    }
}

TEST_F(OptionsScreenTest, ConfirmAndExitAppliesReloadsTheLocaleSavesAndShowsTheTitle) {
    // Unchanged choices: the localisation object is loaded again for the stored locale, the options written.
    Reg::locale = "de-DE";
    // Kept to show later that the same object was loaded again and not replaced, so that anyone
    // holding it sees the new language.
    const auto localisation = Reg::ft;
    show<OptionsState>();
    EXPECT_EQ(entries(*current<OptionsState>())[0], "Music: On") << "texts of the object as it was";
    choose(5);
    EXPECT_NE(current<SpyTitle>(), nullptr);
    EXPECT_EQ(Reg::ft, localisation);
    EXPECT_EQ(Reg::ft->locale, "de-DE");
    EXPECT_EQ(Reg::ft->get("$M_ON"), "An");
    ASSERT_TRUE(optionsStored());
    std::vector<std::string> keys;
    const auto record = stored();
    for (const auto& [key, value] : record->entries()) keys.push_back(key);
    // Compares names and order together, so adding, dropping or moving a stored option has to be
    // reflected here.
    EXPECT_EQ(keys, (std::vector<std::string>{"music", "sound", "fullscreen", "locale", "btnJump", "btnPikon",
                                              "btnReset", "btnPadJump", "btnPadPikon", "btnPadReset",
                                              "disablePad"}));
    EXPECT_EQ(*stored()->get("locale").asString(), "de-DE");

    // Music off while music plays: the flag goes off, the track plays on; full screen switches at once.
    Reg::soundBank->playMusic("assets/music/ArcadeJam.ogg");
    // From here on the texts are those of the reloaded locale. The steps below go by position and
    // so do not depend on the language.
    show<OptionsState>();
    press(PxKey::RIGHT);
    press(PxKey::DOWN);
    press(PxKey::DOWN);
    press(PxKey::RIGHT);
    // Two downs have already led to Fullscreen at entry 2, and three more lead to the last entry.
    choose(3);
    EXPECT_FALSE(Reg::soundBank->musicOn);
    EXPECT_TRUE(Reg::soundBank->soundOn);
    EXPECT_TRUE(PxG::get_fullscreen());
    ASSERT_NE(PxG::sound->music, nullptr);
    // The flag and the running track are separate: turning music off here does not stop what is
    // already playing.
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_EQ(stored()->get("music").asBool(), false);
    EXPECT_EQ(stored()->get("fullscreen").asBool(), true);
}

TEST_F(OptionsScreenTest, LooksAsDrawnInEnglishAndGerman) {
    const char* locales[][2] = {{"en-EN", "tests/game/states/golden/options_en.png"},
                                {"de-DE", "tests/game/states/golden/options_de.png"}};
    for (const auto& [locale, golden] : locales) {
        useLocale(locale);
        show<OptionsState>();
        // Longer than the 1.1 s that the first test gives the cursor to arrive, so the image does
        // not catch it in flight.
        wait(1.5);
        EXPECT_TRUE(looksLike(golden)) << locale;
    }
}

}  // namespace

// MenuState: the logo animation and what comes at 0.8 s, the menu's entries and actions, the unlock screens,
// the Christmas snow, and a golden image of the title after 2 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "game/helpers/MenuItem.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/MenuState.hpp"
#include "kit/Lib.hpp"
#include "tests/game/states/StartScreensFixture.hpp"

namespace {

using pxe::PxG;
using pxe::input::keyboard::PxKey;
using states::MenuState;

// Set-up for the title tests. Each test first arranges progress, sound or date, then starts a
// fresh title, because the title takes its state from these while it is created; changing them
// afterwards would not test the start.
struct TitleTest : startscreens::StartScreensTest {
    void TearDown() override {
        // The date is set through a static function, so it would outlast the test that set it.
        // Google Test runs TearDown even after a failed ASSERT, so a December date cannot leak
        // into the next title.
        kit::Lib::setDateOverride(nullptr);
        StartScreensTest::TearDown();
    }
    // Progress as the title reads it: written to the progress store that its create loads.
    static void storeProgress(int beatenRegular, bool coins, bool seenTimeattack, bool seenBonusworld) {
        // Counts regular levels in catalogue order; the short circuit keeps bonus levels from
        // advancing it. With 3, the first three regular levels are marked and the rest left as
        // they are. Marks are added and not removed, so a caller that wants fewer beaten levels
        // than before must clear them first.
        int n = 0;
        for (const auto& world : Reg::levelManager->worldArray)
            for (const auto& level : world)
                if (!level->isBonus && n++ < beatenRegular) {
                    level->beat = true;
                    level->gotCoin = coins;
                }
        Reg::seenUnlockTimeattack = seenTimeattack;
        Reg::seenUnlockBonusworld = seenBonusworld;
        // Both unlocks are stored as true on purpose: if one is false once the title has started,
        // the title worked it out from the levels and did not just take it from the store.
        Reg::unlockedTimeattack = Reg::unlockedBonusworld = true;
        Reg::saveGame();
    }
    // The title, up to its menu at 0.8 s.
    std::shared_ptr<MenuState> titleWithMenu() {
        // 0.8 s is 48 steps of 1/60 s. begin accounts for the first, which leaves 47.
        const auto title = begin(std::make_shared<MenuState>());
        runSteps(47);
        EXPECT_NE(title->_mainMenu, nullptr);
        return title;
    }
    // Returns the texts in menu order, so one comparison covers the number, the order and the
    // wording of the entries.
    static std::vector<std::string> entries(const MenuState& title) {
        std::vector<std::string> texts;
        for (int i = 0; i < title._mainMenu->get__numItems(); ++i)
            texts.push_back(title._mainMenu->getValueAt(i)->get_text());
        return texts;
    }
    // The entry with that text chosen with the arrow keys and confirm.
    void choose(const MenuState& title, const std::string& text) {
        const auto all = entries(title);
        const auto at = std::find(all.begin(), all.end(), text);
        // An ASSERT leaves this method at once. Without it, a missing text would send the loop
        // below after an index one past the last entry.
        ASSERT_NE(at, all.end()) << text;
        while (title._mainMenu->get__currentIndex() != at - all.begin()) press(PxKey::DOWN);
        press(PxKey::SPACE);
    }
};

// The timeline in steps: 1 after begin, 12 at a quarter of the slide, 47 just before its end, 48
// for the flash, sound and menu, 57 and 66 for the middle and end of the subtitle's fade.
TEST_F(TitleTest, TheLogoSlidesTogetherIn08sThenFlashSoundSubtitleAndMenuComeAndNothingBefore) {
    // The halves as created, before the first tween step.
    std::vector<std::pair<double, double>> start;
    std::shared_ptr<MenuState> title = std::make_shared<MenuState>();
    // Runs inside begin, at the first update, when the members exist but no tween has moved them.
    // It has to be added before begin, and just once, since it captures local variables by
    // reference.
    PxG::signals->preUpdate.addOnce([&] {
        for (int i = 1; i <= 3; ++i) {
            const auto sprite = std::dynamic_pointer_cast<pxe::PxSprite>(title->members()[i]);
            start.emplace_back(sprite->x, sprite->y);
        }
    });
    begin(title);
    const std::vector<std::pair<double, double>> expected{{-184, 42}, {600, 54}, {208, 68}};
    EXPECT_EQ(start, expected) << "upper half, lower half, subtitle";
    const auto upper = std::dynamic_pointer_cast<pxe::PxSprite>(title->members()[1]);
    const auto lower = std::dynamic_pointer_cast<pxe::PxSprite>(title->members()[2]);
    const auto subtitle = std::dynamic_pointer_cast<pxe::PxSprite>(title->members()[3]);
    EXPECT_DOUBLE_EQ(subtitle->alpha, 0);
    EXPECT_EQ(PxG::debugger->toggleKeys, std::vector<std::int32_t>{68});
    EXPECT_NE(title->dasound, nullptr) << "the blip is loaded";
    EXPECT_FALSE(title->dasound->get_playing());

    // Cube out: at a quarter of the time the halves have covered 1 − 0.75³ of their way.
    runSteps(11);
    // Step 12 of 48. The covered share is 1 − 0.421875 = 0.578125, so the upper half has gone
    // 173.4375 of its 300 px and stands at −10.5625, and the lower half has gone 279.8125 of its
    // 484 px and stands at 320.1875.
    EXPECT_NEAR(upper->x, -184 + 300 * (1 - std::pow(0.75, 3)), 1e-6);
    EXPECT_NEAR(lower->x, 600 - 484 * (1 - std::pow(0.75, 3)), 1e-6);

    // Confirm and down are pressed while there is no menu. The index check after 0.8 s shows that
    // they were not kept for it.
    press(PxKey::SPACE);
    press(PxKey::DOWN);
    // The presses use up steps of their own, so the rest is worked out from the time elapsed. This
    // stops at step 47, one short of the end of the slide.
    runSteps(47 - seconds() * 60);
    EXPECT_EQ(title->_mainMenu, nullptr) << "no menu before 0.8 s";
    EXPECT_EQ(soundOf("assets/sounds/titlesound.wav", true), nullptr);
    EXPECT_DOUBLE_EQ(PxG::camera->_fxFlashAlpha, 0);

    runSteps(1);
    EXPECT_DOUBLE_EQ(upper->x, 116);
    EXPECT_DOUBLE_EQ(lower->x, 116);
    EXPECT_EQ(PxG::camera->_fxFlashColor, static_cast<std::int32_t>(0xFFFFFFFFu));
    EXPECT_DOUBLE_EQ(PxG::camera->_fxFlashDuration, 1);
    // The flash lasts 1 s, so one step of fading takes off about 1/60. The bound holds whether or
    // not the flash has already faded for a step.
    EXPECT_GT(PxG::camera->_fxFlashAlpha, 0.9);
    const auto sound = soundOf("assets/sounds/titlesound.wav", true);
    ASSERT_NE(sound, nullptr);
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.3);
    ASSERT_NE(title->_mainMenu, nullptr);
    EXPECT_DOUBLE_EQ(title->_mainMenu->getValueAt(0)->y, 120);
    // Centred on 208, half of the 416 px screen, with the half width rounded down to keep whole
    // pixels: a widest entry of 101 px gives 208 − 50 = 158.
    EXPECT_DOUBLE_EQ(title->_mainMenu->getValueAt(0)->x,
                     208 - std::floor(title->_mainMenu->get__maxWidth() / 2));
    EXPECT_EQ(title->_mainMenu->get__currentIndex(), 0) << "the presses before did nothing";
    EXPECT_EQ(screen(), "");

    // The fade starts with the menu and takes 18 steps. Nine of them give exactly half the
    // opacity, and the next nine complete it.
    runSteps(9);
    EXPECT_NEAR(subtitle->alpha, 0.5, 1e-9) << "half way through its 0.3 s fade";
    runSteps(9);
    EXPECT_DOUBLE_EQ(subtitle->alpha, 1);
}

TEST_F(TitleTest, WithSoundEffectsOffNeitherSoundLoadsButTheFlashAndMenuStillCome) {
    // Switched off before the title exists, because the blip is already loaded when begin returns.
    Reg::soundBank->soundOn = false;
    const auto title = titleWithMenu();
    EXPECT_EQ(title->dasound, nullptr);
    EXPECT_EQ(soundOf("assets/sounds/titlesound.wav", true), nullptr);
    EXPECT_GT(PxG::camera->_fxFlashAlpha, 0.9);
}

// 100 beaten levels are all the regular ones, which brings in the Time Attack entry. A single
// beaten level is enough to turn New Game into Continue.
TEST_F(TitleTest, TheEntriesFollowTheProgressAndTheTimeAttackUnlock) {
    struct Row {
        int beaten;
        bool timeAttackMode;
        std::vector<std::string> entries;
    } rows[] = {
        {0, false, {"New Game", "Stage Select", "Options", "Quit"}},
        {1, false, {"Continue", "Stage Select", "Options", "Quit"}},
        {100, false, {"Continue", "Time Attack: Off", "Stage Select", "Options", "Quit"}},
        {100, true, {"Continue", "Time Attack: On", "Stage Select", "Options", "Quit"}},
    };
    for (const auto& row : rows) {
        // The catalogue is shared by the rows and storeProgress does not clear marks, so each row
        // starts from an unplayed catalogue.
        for (const auto& level : Reg::levelManager->get__flatArray()) level->beat = level->gotCoin = false;
        // Both unlocks count as already seen. Otherwise, with 100 levels beaten, an unlock screen
        // would take the title's place before its menu came.
        storeProgress(row.beaten, false, true, true);
        Reg::gameMode = row.timeAttackMode ? enums::GameMode::timeAttack : enums::GameMode::regular;
        const auto title = titleWithMenu();
        EXPECT_EQ(entries(*title), row.entries) << row.beaten << " beaten";
        EXPECT_EQ(Reg::get_timeAttackOn(), row.timeAttackMode) << "the entry sets the mode as it shows it";
    }
}

TEST_F(TitleTest, TheTimeAttackEntryTogglesTheMode) {
    storeProgress(100, false, true, true);
    const auto title = titleWithMenu();
    press(PxKey::DOWN);
    press(PxKey::RIGHT);
    EXPECT_EQ(title->_mainMenu->getValueAt(1)->get_text(), "Time Attack: On");
    EXPECT_TRUE(Reg::get_timeAttackOn());
    // The entry has two values and wraps round, so a second step to the right goes back to Off.
    press(PxKey::RIGHT);
    EXPECT_FALSE(Reg::get_timeAttackOn());
}

TEST_F(TitleTest, EachEntryLeadsToItsScreen) {
    auto& levels = *Reg::levelManager;
    levels.assembleTimeAttackArray(0, 3);
    // Starts from the time attack list, so that the check below proves that New Game puts the
    // regular list back.
    levels.levelArray = levels.timeAttackArray;
    // The temporary pointer lives until the end of the whole statement, so the title stays valid
    // inside choose even when confirming requests another screen.
    choose(*titleWithMenu(), "New Game");
    runSteps(1);
    EXPECT_EQ(screen(), "play");
    EXPECT_EQ(levels.getCurrentWorldLevelString(), "1-1");
    EXPECT_EQ(levels.levelArray, levels.regularArray);

    // Three beaten levels make Continue open the fourth, "1-4". They are too few for an unlock, so
    // the unseen flags do not get in the way.
    storeProgress(3, false, false, false);
    choose(*titleWithMenu(), "Continue");
    runSteps(1);
    EXPECT_EQ(screen(), "play");
    EXPECT_EQ(levels.getCurrentWorldLevelString(), "1-4");

    const std::pair<const char*, const char*> screens[] = {{"Stage Select", "stage select"},
                                                           {"Options", "options"}};
    for (const auto& [entry, next] : screens) {
        choose(*titleWithMenu(), entry);
        runSteps(1);
        EXPECT_EQ(screen(), next) << entry;
    }

    // Comes last because it closes the stage that the other screens need.
    choose(*titleWithMenu(), "Quit");
    EXPECT_TRUE(stage->closed());
    EXPECT_EQ(stage->exitStatus(), 0);
}

// With all levels beaten, time attack is earned in each row, while the bonus world also needs the
// coins. The rows follow a player through successive titles: first time attack, then the bonus
// world, then neither. The last row lacks the coins, so the unseen bonus world is not announced.
TEST_F(TitleTest, EarnedUnlocksAreAnnouncedOneTitleAfterTheOtherTimeAttackFirst) {
    struct Row {
        bool coins, seenTimeattack, seenBonusworld;
        std::optional<enums::Unlocks> opened;
    } rows[] = {
        {true, false, false, enums::Unlocks::timeattack},
        {true, true, false, enums::Unlocks::bonusworld},
        {true, true, true, std::nullopt},
        {false, true, false, std::nullopt},
    };
    for (const auto& row : rows) {
        storeProgress(100, row.coins, row.seenTimeattack, row.seenBonusworld);
        begin(std::make_shared<MenuState>());
        EXPECT_TRUE(Reg::unlockedTimeattack);
        EXPECT_EQ(Reg::unlockedBonusworld, row.coins);
        // A screen requested while the title is created becomes current one step later. If none
        // was requested, the cast below gives null and the row expects no unlock.
        runSteps(1);
        const auto shown = std::dynamic_pointer_cast<startscreens::StandIn>(PxG::get_state());
        EXPECT_EQ(shown ? shown->unlock : std::nullopt, row.opened)
            << row.seenTimeattack << row.seenBonusworld;
    }

    // One level short: nothing is unlocked, whatever the store said.
    for (const auto& level : Reg::levelManager->get__flatArray()) level->beat = false;
    // The rows above left 100 levels marked, hence the clearing first. With 99 the stored true
    // values must be overruled.
    storeProgress(99, true, false, false);
    begin(std::make_shared<MenuState>());
    EXPECT_FALSE(Reg::unlockedTimeattack);
    EXPECT_FALSE(Reg::unlockedBonusworld);
}

TEST_F(TitleTest, SnowFallsOnlyFrom24To26DecemberAndGathersAtTheBottom) {
    // 23 and 27 December are the days just outside the range. 25 January catches a check that
    // looks at the day and forgets the month.
    const std::pair<kit::LocalDate, bool> days[] = {{{2026, 12, 23}, false}, {{2026, 12, 24}, true},
                                                    {{2026, 12, 25}, true},  {{2026, 12, 26}, true},
                                                    {{2026, 12, 27}, false}, {{2026, 1, 25}, false}};
    for (const auto& [day, snows] : days) {
        kit::Lib::setDateOverride(&day);
        const auto title = begin(std::make_shared<MenuState>());
        EXPECT_EQ(title->_snowEnabled, snows) << day.month << "-" << day.day;
        EXPECT_EQ(title->_snowEmitter != nullptr, snows);
    }

    kit::LocalDate christmas{2026, 12, 25};
    kit::Lib::setDateOverride(&christmas);
    const auto snowy = begin(std::make_shared<MenuState>());
    const auto& emitter = *snowy->_snowEmitter;
    EXPECT_EQ(emitter.members().size(), 300u);
    EXPECT_DOUBLE_EQ(emitter.frequency, 0.03);
    EXPECT_DOUBLE_EQ(emitter.width, 416);
    runSteps(6 * 60);
    int resting = 0;
    for (const auto& flake : emitter.members()) {
        EXPECT_DOUBLE_EQ(flake->get_width(), 2);
        EXPECT_DOUBLE_EQ(flake->get_height(), 2);
        EXPECT_EQ(flake->graphic->get_bitmap()->getPixel32(1, 1), 0xFFFFFFFFu) << "white";
        // Flakes drift sideways; those that leave the screen's width miss the floor, unseen.
        if (!flake->exists || flake->x < 0 || flake->x + flake->width > 416) continue;
        EXPECT_LE(flake->y + flake->height, 240 + 1e-9) << "no flake sinks below the floor";
        // Counts flakes whose lower edge is on the screen's bottom at 240, within rounding.
        // Together with the limit above, this shows that they stop there and do not fall past it.
        if (flake->y + flake->height > 240 - 1e-9) ++resting;
    }
    EXPECT_GT(resting, 0) << "a line of snow on the bottom edge";
}

TEST_F(TitleTest, LooksAsDrawnAfter2s) {
    begin(std::make_shared<MenuState>());
    // With the step in begin this makes 120 steps, or 2 s. The flash ended at 1.8 s and the
    // subtitle's fade at 1.1 s, so neither is caught half way in the image.
    runSteps(119);
    EXPECT_TRUE(looksLike("tests/game/states/golden/title.png"));
}

}  // namespace

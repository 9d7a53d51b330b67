// HUD: the level label with and without a name, the timer's and the best time's texts and places, the time
// format's table, what regular mode leaves out, the locale of the timer and the fixed best-time word, and
// golden images of the time-attack HUD in English and German.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "game/helpers/HUD.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

using helpers::HUD;
using pxe::PxG;

// Builds the HUD's texts for a loaded level and checks their wording, position and timing format.
// The HUD reads the current level, the total time and the locale when a text is created, so tests
// set these before calling a create method. The created texts go into the group handed to the
// constructor, which the golden test then adds to the state for drawing. Only the running timer is
// refreshed later, through updateTimer.
class HUDTest : public screens::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startGame();
        // World and level count from 0 here, so (0, 2) is the level labelled "1-3".
        Reg::levelManager->loadWorldLevel(0, 2);
        group = std::make_shared<HUD::Group>();
        hud = std::make_unique<HUD>(group);
    }
    // Colours with full alpha do not fit a positive signed 32-bit number: 0xFF000000 becomes
    // -16777216. Converting here keeps both sides of a comparison signed.
    static std::int32_t argb(std::uint32_t colour) { return static_cast<std::int32_t>(colour); }

    std::shared_ptr<HUD::Group> group;
    std::unique_ptr<HUD> hud;
};

TEST_F(HUDTest, TheLabelNamesTheLevelOnlyWhenItHasAName) {
    Reg::levelManager->currentLevel->name = "";
    hud->createLevelDisplay();
    EXPECT_EQ(hud->_levelDisplay->get_text(), "1-3");
    EXPECT_DOUBLE_EQ(hud->_levelDisplay->x, 0);
    EXPECT_DOUBLE_EQ(hud->_levelDisplay->y, 0);
    EXPECT_EQ(hud->_levelDisplay->borderStyle, pxe::text::PxTextBorderStyle::SHADOW);
    EXPECT_EQ(static_cast<std::int32_t>(hud->_levelDisplay->borderColor), argb(0xFF000000u));
    EXPECT_EQ(hud->_levelDisplay->borderSize, 1);

    Reg::levelManager->currentLevel->name = "Spikes Ahead";
    hud->createLevelDisplay();
    // The second call neither adds another label nor picks up the new name, so a fresh HUD is
    // needed to see it.
    EXPECT_EQ(hud->_levelDisplay->get_text(), "1-3") << "made once";
    HUD other(group);
    other.createLevelDisplay();
    EXPECT_EQ(other._levelDisplay->get_text(), "1-3: Spikes Ahead");
    // Both HUDs share the group, and each put exactly one label into it.
    EXPECT_EQ(group->length(), 2);
}

TEST_F(HUDTest, WithoutATimerUpdatesChangeNothing) {
    hud->createLevelDisplay();
    // Updating must be harmless when no timer was created, and must not create one.
    hud->updateTimer(12.5);
    EXPECT_EQ(hud->_time, nullptr);
    EXPECT_EQ(hud->_bestTime, nullptr);
    EXPECT_EQ(group->length(), 1);
}

TEST_F(HUDTest, TheTimerShowsMinutesSecondsAndTruncatedHundredths) {
    struct Row {
        double seconds;
        const char* shown;
    };
    // Hundredths are cut, not rounded: 59.999 stays 0:59.99 instead of turning into 1:00.00. For
    // 754.019, 12 × 60 = 720 leaves 34.019, shown as 12:34.01.
    const Row rows[] = {{0, "0:00.00"},    {59.999, "0:59.99"},   {60, "1:00.00"},
                        {65.5, "1:05.50"}, {754.019, "12:34.01"}, {9.05, "0:09.05"}};
    hud->createTimer();
    for (const auto& r : rows) {
        hud->updateTimer(r.seconds);
        EXPECT_EQ(hud->_time->get_text(), std::string("Time:\n") + r.shown) << r.seconds;
    }
}

TEST_F(HUDTest, TheTimerIsCentredOnceAndTheBestTimeSitsAtTheRightAtItsHeight) {
    Reg::levelManager->currentLevel->time = 83.456;
    hud->createTimer();
    // Uses the width of the text as first created, so it has to be computed before updateTimer
    // changes the text.
    const double centred = (416 - hud->_time->get_width()) / 2;
    EXPECT_DOUBLE_EQ(hud->_time->x, centred);
    EXPECT_DOUBLE_EQ(hud->_time->y, 2);
    EXPECT_EQ(static_cast<std::int32_t>(hud->_time->color) & 0xFFFFFF, 0xFFFFFF);
    hud->updateTimer(754);
    EXPECT_DOUBLE_EQ(hud->_time->x, centred) << "a wider time keeps the left edge";

    hud->createBestTime();
    // The stored 83.456 is 60 + 23.456, cut to 1:23.45.
    EXPECT_EQ(hud->_bestTime->get_text(), "Best:\n1:23.45");
    EXPECT_DOUBLE_EQ(hud->_bestTime->x, 320);
    EXPECT_DOUBLE_EQ(hud->_bestTime->y, 2);
    Reg::levelManager->currentLevel->time = 10;
    hud->createBestTime();
    EXPECT_EQ(hud->_bestTime->get_text(), "Best:\n1:23.45") << "as it stood when made";

    Reg::totalTime = 3600.5;
    hud->createTotalTimer();
    // Minutes do not roll over into hours: 3600.5 seconds read as 60 minutes.
    EXPECT_EQ(hud->_totalTime->get_text(), "Total Time:\n60:00.50");
    EXPECT_DOUBLE_EQ(hud->_totalTime->x, 320);
}

TEST_F(HUDTest, InGermanTheTimerIsLocalisedAndTheBestTimeWordIsNot) {
    // The locale is set first because the word is looked up when the timer is created.
    useLocale("de-DE");
    hud->createTimer();
    hud->createBestTime();
    EXPECT_EQ(hud->_time->get_text(), "Zeit:\n0:00.00");
    // A stored time of 0 means no best time and is shown as dashes, not as 0:00.00.
    EXPECT_EQ(hud->_bestTime->get_text(), "Best:\n-:--.--") << "no time-attack run yet, so no best time";
}

TEST_F(HUDTest, TimeAttackHUDInEnglishAndGerman) {
    struct Row {
        const char* locale;
        const char* golden;
    };
    const Row rows[] = {{"en-EN", "tests/game/helpers/golden/hud_timeattack_en.png"},
                        {"de-DE", "tests/game/helpers/golden/hud_timeattack_de.png"}};
    Reg::gameMode = enums::GameMode::timeAttack;
    Reg::levelManager->currentLevel->name = "Spikes Ahead";
    Reg::levelManager->currentLevel->time = 41.27;
    PxG::camera->bgColor = argb(0xFF1D2B53u);
    for (const auto& r : rows) {
        // The locale must be in place before the texts are made, and each language gets its own
        // HUD and group because existing texts are not rebuilt.
        useLocale(r.locale);
        auto shown = std::make_shared<HUD::Group>();
        HUD made(shown);
        made.createLevelDisplay();
        made.createTimer();
        made.createBestTime();
        made.updateTimer(65.5);
        PxG::get_state()->add(shown);
        // One step draws the newly added group; the picture is compared after it.
        runSteps(1);
        EXPECT_TRUE(looksLike(r.golden)) << r.locale;
        // Without the removal the English texts would still be on screen in the German picture.
        PxG::get_state()->remove(shown, true);
    }
}

}  // namespace

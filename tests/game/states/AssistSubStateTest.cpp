// AssistSubState over a stand-in play state: its layout, Escape, No (a restart without the level start) and
// Yes (the try recorded as not beaten, the level skipped and saved, the next level or the stage select);
// golden images in English and German.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/PxCamera.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/util/PxSave.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/AssistSubState.hpp"
#include "tests/game/states/OverlayFixture.hpp"

namespace {

using overlays::SpyLevelSelect;
using overlays::SpyPlay;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using states::AssistSubState;

// Opens the skip question over the fixture's play state, answers it with key presses and reads the
// outcome from the overlay's fields and from shared state: the statistics and level manager in
// Reg, the spy's counters and the stored progress. SetUp makes an overlay but leaves opening it to
// the test, so Reg can be arranged first. Every answer is followed by a look at the state that is
// then current, since closing, restarting and moving on differ mainly there.
class AssistTest : public overlays::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        overlay = AssistSubState::make();
    }
    // The tries the statistics hold for a level.
    static std::shared_ptr<pxe::util::PxSaveArray> triesOf(const std::string& level) {
        // Items that are not records are passed over and the first record with this level wins. A
        // level without an entry gives null, so callers have to assert before they read the tries.
        for (const auto& item : Reg::statBox->stats().items)
            if (const auto entry = item.asRecord(); entry && entry->getString("level") == level)
                return entry->getArray("tries");
        return nullptr;
    }
    std::shared_ptr<AssistSubState> overlay;
};

TEST_F(AssistTest, TheQuestionStandsInItsFrameAboveYesAndNo) {
    open(overlay);
    EXPECT_DOUBLE_EQ(overlay->_bg->x, 144);
    EXPECT_DOUBLE_EQ(overlay->_bg->y, 54);
    EXPECT_EQ(overlay->_title->get_text(), "Annoyed?");
    EXPECT_DOUBLE_EQ(overlay->_title->y, 62);
    EXPECT_EQ(overlay->_msg->get_text(), "Would you like to skip this level for now?");
    EXPECT_DOUBLE_EQ(overlay->_msg->get_fieldWidth(), 112);
    EXPECT_EQ(overlay->_msg->get_alignment(), "center");
    // 416 is the width of the game's screen; the measured width is used because it depends on the
    // font.
    EXPECT_DOUBLE_EQ(overlay->_msg->x, (416 - overlay->_msg->get_width()) / 2);
    EXPECT_DOUBLE_EQ(overlay->_msg->y, 62 + overlay->_title->get_height() + 16);
    const auto yes = overlay->_menu->getValueAt(0);
    EXPECT_EQ(yes->get_text(), "Yes");
    EXPECT_EQ(overlay->_menu->getValueAt(1)->get_text(), "No");
    EXPECT_DOUBLE_EQ(yes->y, overlay->_msg->y + overlay->_msg->get_height() + 8);

    press(PxKey::ESCAPE);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(isCurrent<SpyPlay>());
    // The fixture's own play state is the first one made, so a restart would raise the count to 2,
    // as it does for No.
    EXPECT_EQ(SpyPlay::made, 1) << "closing restarts nothing";
    open(overlay);
    // The same object is opened a second time: closing must leave the overlay usable.
    EXPECT_EQ(play->subState, overlay) << "opened again";
}

TEST_F(AssistTest, NoRestartsTheLevelWithoutItsLevelStart) {
    open(overlay);
    // The highlight starts on Yes at index 0, so one Down reaches No.
    press(PxKey::DOWN);
    press(PxKey::SPACE);
    // This flag tells a restart from moving on: No leaves it true, Yes leaves it false.
    EXPECT_TRUE(SpyPlay::hasBeenReset);
    EXPECT_EQ(SpyPlay::made, 2);
    EXPECT_NE(PxG::get_state(), play);
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "1-1");
}

TEST_F(AssistTest, YesRecordsTheTrySkipsSavesAndMovesOn) {
    // A fresh StatBox, so that the single try found below can only come from this answer.
    Reg::statBox = std::make_shared<helpers::StatBox>();
    Reg::statBox->totalStagePlayTime = 42.5;
    open(overlay);
    press(PxKey::SPACE);

    const auto tries = triesOf("1-1");
    ASSERT_NE(tries, nullptr);
    ASSERT_EQ(tries->items.size(), 1u);
    // The result is kept as text, not as a boolean.
    EXPECT_EQ(tries->items[0].asRecord()->getString("beat"), "false");
    EXPECT_EQ(tries->items[0].asRecord()->getNumber("rawTime"), 42.5);
    ASSERT_EQ(Reg::levelManager->skippedLevels.size(), 1u);
    EXPECT_EQ(helpers::LevelManager::getWorldLevelStringOf(*Reg::levelManager->skippedLevels[0]), "1-1");
    // Reads the progress back through a save object of its own, not from the level manager's
    // memory.
    pxe::util::PxSave stored;
    ASSERT_TRUE(stored.bind("pikon"));
    const auto skipped = stored.data->getArray("skipArray");
    ASSERT_NE(skipped, nullptr) << "the progress was saved";
    EXPECT_EQ(skipped->items.size(), 1u);
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "1-2");
    EXPECT_EQ(SpyPlay::made, 2) << "the next level plays in a fresh play state";
    EXPECT_FALSE(SpyPlay::hasBeenReset);

    // On the last level of the world, the stage select follows.
    Reg::levelManager->loadWorldLevel(0, 24);
    // World and level indexes count from 0, so (0, 24) is level 1-25. The overlay is made after
    // that change.
    const auto last = AssistSubState::make();
    open(last);
    press(PxKey::SPACE);
    EXPECT_TRUE(isCurrent<SpyLevelSelect>());
}

TEST_F(AssistTest, LooksTheSameInEnglishAndGerman) {
    const char* locales[][2] = {{"en-EN", "tests/game/states/golden/assist_en.png"},
                                {"de-DE", "tests/game/states/golden/assist_de.png"}};
    PxG::camera->bgColor = static_cast<std::int32_t>(0xFF1D2B53u);
    for (const auto& [locale, golden] : locales) {
        useLocale(locale);
        // Made after the locale is set, so none of its texts can stem from the previous language.
        const auto shown = AssistSubState::make();
        open(shown);
        EXPECT_TRUE(looksLike(golden)) << locale;
        // Closes this overlay so that the next language opens on an uncovered play state.
        press(PxKey::ESCAPE);
    }
}

}  // namespace

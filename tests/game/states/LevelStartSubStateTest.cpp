// LevelStartSubState over a stand-in play state: the letter row, the timeline of landing, cover fade,
// sigAlmostDone and close, the tweens gone once it closes, an empty level name, and no input of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/keyboard/PxKey.hpp"
#include "game/states/LevelStartSubState.hpp"
#include "tests/game/states/OverlayFixture.hpp"

namespace {

using pxe::input::keyboard::PxKey;
using states::LevelStartSubState;

// Checks the level label that drops in letter by letter, first as a bare row from the static
// layOutLetters, then as a running overlay stepped from opening to close. SetUp lets the play
// state go on updating and records the step of each sigAlmostDone in almostDoneAt, which shows
// both when and how often it fired. Those entries are absolute step numbers, so the tests note
// stepsRun right after opening and subtract it.
class LevelStartTest : public overlays::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        play->persistentUpdate = true;
        overlay = std::make_shared<LevelStartSubState>();
        overlay->sigAlmostDone.add([this] { almostDoneAt.push_back(stepsRun); });
    }
    std::shared_ptr<LevelStartSubState> overlay;
    std::vector<int> almostDoneAt;
};

TEST_F(LevelStartTest, LettersFormACentredRowThatOverlapsByFourPixels) {
    const auto letters = LevelStartSubState::layOutLetters("1-1: Spikes");
    ASSERT_EQ(letters.size(), 11u);
    double total = 0;
    // Each letter counts with its width less the 4 pixels of overlap, the last one included.
    for (const auto& letter : letters) total += letter->get_width() - 4;
    // 208 is the middle of the 416 pixel wide screen, and floor puts the row on a whole pixel: a
    // total of 161 gives 127.5, so the row starts at 127.
    EXPECT_DOUBLE_EQ(letters[0]->x, std::floor(208 - total / 2));
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(letters[i]->get_size(), 16) << i;
        EXPECT_DOUBLE_EQ(letters[i]->y, 112) << i;
        if (i > 0) {
            EXPECT_DOUBLE_EQ(letters[i]->x, letters[i - 1]->x + letters[i - 1]->get_width() - 4) << i;
        }
    }
    EXPECT_EQ(letters[4]->get_text(), " ");
    EXPECT_GT(letters[4]->get_width(), 4 + 2) << "beyond the overlap, the space opens a gap after the colon";
    EXPECT_EQ(letters[10]->get_text(), "s");
    EXPECT_EQ(LevelStartSubState::layOutLetters("Welt geschafft!").size(), 15u);
    // The ü takes two bytes in UTF-8; splitting by bytes would give five pieces and end on half a
    // character.
    EXPECT_EQ(LevelStartSubState::layOutLetters("Menü").back()->get_text(), "ü") << "whole characters";
}

TEST_F(LevelStartTest, ElevenLettersLandAt0_9AlmostDoneAt1_9AndCloseAt3_8) {
    open(overlay);
    const int opened = stepsRun;
    ASSERT_EQ(overlay->_letters.size(), 11u);
    EXPECT_EQ(overlay->_title->get_text(), "1-1: Spikes");
    EXPECT_DOUBLE_EQ(overlay->_title->y, -overlay->_title->get_height());
    EXPECT_DOUBLE_EQ(overlay->_title->x, (416 - overlay->_title->get_width()) / 2);
    EXPECT_EQ(overlay->_screenCover->alpha, 1);
    EXPECT_EQ(overlay->_letters[0]->borderStyle, pxe::text::PxTextBorderStyle::SHADOW);
    EXPECT_EQ(overlay->_letters[0]->borderSize, 2);
    // The letters wait above the screen, at -20 or higher; the tolerance absorbs rounding in their
    // positions.
    for (const auto& letter : overlay->_letters) EXPECT_LE(letter->y, -20 + 1e-9);

    const auto& last = overlay->_letters.back();
    int landedAt = -1;
    // Escape is held from the first step and let go at step 30, well before the planned close, so
    // a reaction to the press or the release would show as an early close.
    keyDown(PxKey::ESCAPE);
    // 400 steps are about 6.7 s, enough for the 3.8 s timeline, and keep an overlay that never
    // closes from hanging the test.
    while (closes == 0 && stepsRun - opened < 400) {
        runSteps(1);
        if (landedAt < 0 && last->y == 112) landedAt = stepsRun - opened;
        if (stepsRun - opened == 30) keyUp(PxKey::ESCAPE);
    }
    // Steps of 1/60 s after the opening step; one step either way for the sums of 1/60.
    EXPECT_NEAR(landedAt, 54, 1) << "0.9 s";
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(almostDoneAt.size(), 1u);
    EXPECT_NEAR(almostDoneAt[0] - opened, 114, 1) << "1.9 s";
    EXPECT_EQ(overlay->_screenCover->alpha, 0);
    EXPECT_EQ(closes, 1) << "Escape did not close it early";
    EXPECT_NEAR(stepsRun - opened, 228, 1) << "3.8 s";
    EXPECT_NEAR(last->y, -20, 1e-9) << "flown back out";
    EXPECT_TRUE(overlay->_letterTweens.empty());

    // Lets the play state drop the closed overlay before the checks below.
    runSteps(2);
    EXPECT_EQ(play->subState, nullptr);
    EXPECT_EQ(tweensListed(), 0u) << "every letter tween ended with the overlay";
    // Still one entry: the signal does not fire again during or after the close.
    EXPECT_EQ(almostDoneAt.size(), 1u);
}

TEST_F(LevelStartTest, TheLandedLabelKeepsItsSpacesInEnglishAndGerman) {
    // Level names are not translated: both languages show the same label.
    const char* const locales[] = {"en-EN", "de-DE"};
    Reg::levelManager->currentLevel->name = "First Steps";
    for (const auto* locale : locales) {
        SCOPED_TRACE(locale);
        useLocale(locale);
        const auto shown = std::make_shared<LevelStartSubState>();
        open(shown);
        const int opened = stepsRun;
        while (shown->_letters.back()->y != 112 && stepsRun - opened < 120) runSteps(1);
        // Taken in the step in which the last letter lands. Both languages are held against the
        // same image.
        EXPECT_TRUE(looksLike("tests/game/states/golden/level_start.png"));
        while (closes < 1 && stepsRun - opened < 400) runSteps(1);
        ASSERT_EQ(closes, 1);
        // Without this reset the second language would find closes at 1, skip its waiting loop and
        // pass with its overlay still open.
        closes = 0;
        runSteps(1);
    }
}

TEST_F(LevelStartTest, AnUnnamedLevelShowsItsNumberColonAndSpace) {
    Reg::levelManager->loadWorldLevel(0, 2);
    Reg::levelManager->currentLevel->name = "";
    // The overlay was made in SetUp, before the level was changed, so its label has to be read on
    // opening and not on construction.
    open(overlay);
    std::string shown;
    for (const auto& letter : overlay->_letters) shown += letter->get_text();
    EXPECT_EQ(shown, "1-3: ");
}

}  // namespace

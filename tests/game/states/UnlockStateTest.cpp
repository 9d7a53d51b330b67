// UnlockState and UnlockSubState: the texts and colours of both unlocks, the fly-in timing, jump ignored
// until the prompt shows, and the saved seen flag on the way to the title screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/keyboard/PxKey.hpp"
#include "engine/util/PxSave.hpp"
#include "game/states/UnlockState.hpp"
#include "game/states/UnlockSubState.hpp"
#include "tests/game/states/MenuScreenFixture.hpp"

namespace {

using enums::Unlocks;
using menuscreens::SpyTitle;
using pxe::input::keyboard::PxKey;
using states::UnlockState;

class UnlockTest : public menuscreens::MenuScreenTest {
protected:
    // Binds the store afresh on each call, so the caller sees what was saved and not the flags
    // held in memory.
    static std::shared_ptr<pxe::util::PxSaveRecord> progress() {
        pxe::util::PxSave save;
        EXPECT_TRUE(save.bind("pikon"));
        return save.data;
    }
};

TEST_F(UnlockTest, TextsFlyInOneAfterAnotherThenJumpSavesTheSeenFlagAndShowsTheTitle) {
    // Each row names the same flag twice: the key under which it is saved and the static that
    // holds it in memory. The two are set at different times, which the checks below keep apart.
    const struct {
        Unlocks unlock;
        pxe::util::PxColor titleColor;
        const char *message, *hiya, *seenKey;
        bool* seen;
    } rows[] = {
        {Unlocks::timeattack, Reg::COL_PINK, "You unlocked the Time Attack mode!", "Good job!", "seenUta",
         &Reg::seenUnlockTimeattack},
        {Unlocks::bonusworld, Reg::COL_GEMGREEN, "You unlocked the Bonus World!", "Well done!", "seenUbw",
         &Reg::seenUnlockBonusworld},
    };
    for (const auto& r : rows) {
        const auto screen = show<UnlockState>(r.unlock);
        EXPECT_TRUE(*r.seen) << "set when the screen is made";
        EXPECT_EQ(screen->_title->get_text(), "Content Unlocked!");
        EXPECT_EQ(screen->_title->color, r.titleColor);
        EXPECT_EQ(screen->_message->get_text(), r.message);
        EXPECT_EQ(screen->_hiya->get_text(), r.hiya);
        // Both centring formulas give the same kind of position on the 416-pixel screen: a text
        // 100 pixels wide would rest at 158.
        const double titleX = (416 - screen->_title->get_width()) / 2;
        const double messageX = 208 - screen->_message->get_width() / 2;

        const int shownAt = stepsRun;
        // Runs until that many seconds after the screen's first step.
        const auto at = [&](double seconds) {
            // The time is turned into a step count at 60 a second and the steps already run are
            // taken off. at(0.8) aims at step 48 and at(1.05) at step 63, so the second runs only
            // 15 more. Steps used by a key press are counted too.
            runSteps(static_cast<int>(seconds * 60 + 0.5) - (stepsRun - shownAt));
        };

        at(0.8);
        EXPECT_DOUBLE_EQ(screen->_title->x, titleX) << "in by 0.8 s";
        at(1.05);
        // An x of 416 is the screen's width, so the message still waits just past the right edge.
        EXPECT_DOUBLE_EQ(screen->_message->x, 416) << "the message waits until 1.1 s";
        at(1.95);
        EXPECT_DOUBLE_EQ(screen->_message->x, messageX) << "in by 1.9 s";
        EXPECT_DOUBLE_EQ(screen->_hiya->y, 240);
        at(2.1);
        // The jump must neither leave the screen nor bring the remaining texts in early, so the
        // greeting's position is checked again after it.
        press(PxKey::C);
        EXPECT_EQ(current<UnlockState>(), screen) << "jump before the prompt";
        EXPECT_FALSE(screen->_prompt->visible);
        EXPECT_DOUBLE_EQ(screen->_hiya->y, 240) << "the greeting waits until 2.2 s";
        at(3.05);
        EXPECT_DOUBLE_EQ(screen->_hiya->y, 160) << "in by 3.0 s";
        EXPECT_TRUE(screen->_prompt->visible);
        EXPECT_EQ(screen->_prompt->_text->get_text(), "OK");
        EXPECT_DOUBLE_EQ(screen->_prompt->y, 208);
        // Making the screen sets the flag only in memory; nothing is on disk until the prompt is
        // confirmed.
        EXPECT_FALSE(std::filesystem::exists(dir / "stores" / "pikon.sol"));

        press(PxKey::C);
        EXPECT_NE(current<SpyTitle>(), nullptr);
        EXPECT_EQ(progress()->get(r.seenKey).asBool(), true);
        // The next row again expects no file before its confirm, so the store written by this one
        // has to go.
        std::filesystem::remove_all(dir / "stores");
    }
}

// The overlay is opened over another state, so confirming it only closes it: the parent's subState
// becomes null and no screen change is expected.
TEST_F(UnlockTest, TheOverlayTakesJumpOnlyAfterItsFirstSecond) {
    const auto title = current<pxe::PxState>();
    const auto overlay = std::make_shared<states::UnlockSubState>(Unlocks::bonusworld);
    title->openSubState(overlay);
    runSteps(1);
    ASSERT_EQ(title->subState, overlay);
    EXPECT_TRUE(Reg::seenUnlockBonusworld);
    EXPECT_EQ(overlay->_message->get_text(), "You unlocked the Bonus World!");
    EXPECT_EQ(overlay->_bgColor, static_cast<pxe::util::PxColor>(0xFF000000u));
    runSteps(60);
    // This press lands on the edge of the first second and is still ignored. The identical press
    // right after it is accepted, which pins the limit to the step.
    press(PxKey::C);
    EXPECT_EQ(title->subState, overlay) << "jump in the 61st step";
    press(PxKey::C);
    EXPECT_EQ(title->subState, nullptr);
    EXPECT_EQ(progress()->get("seenUbw").asBool(), true);
}

}  // namespace

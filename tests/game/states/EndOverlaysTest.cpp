// LevelEndSubState and WorldEndSubState over a stand-in play state: what each shows, and their timelines up
// to the request of the next level (the rising title and pink cover; the black cover, springing letters,
// pink flash and title sound).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/PxCamera.hpp"
#include "engine/PxGame.hpp"
#include "engine/system/PxSound.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/LevelEndSubState.hpp"
#include "game/states/WorldEndSubState.hpp"
#include "tests/game/states/OverlayFixture.hpp"

namespace {

using overlays::SpyLevelSelect;
using overlays::SpyPlay;
using pxe::PxG;

// Runs the end-of-level and end-of-world overlays one update step at a time, notes the step in
// which each visible event first occurs and compares those steps with the expected timeline.
// stepsUntilNextState drives this: after every step it hands the count to the test's callback, and
// it stops once the game holds a new requested state. A request is only carried out in the
// following step, so the tests run one more before they look at the new state.
class EndOverlayTest : public overlays::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The play state keeps updating under the end overlays.
        play->persistentUpdate = true;
    }
    // Steps after the opening one until a step ends with a new state requested; check runs after each.
    int stepsUntilNextState(const std::function<void(int)>& check, int limit = 600) {
        const int opened = stepsRun;
        // Compared with the request held on entry instead of with null, so an older request does
        // not end the loop at once.
        const auto before = PxG::game->_requestedState;
        // The limit of 600 steps is 10 s at 60 steps a second. A timeline that never asks for a
        // state returns the limit, which the tests' step checks then reject.
        while (PxG::game->_requestedState == before && stepsRun - opened < limit) {
            runSteps(1);
            check(stepsRun - opened);
        }
        return stepsRun - opened;
    }
    static bool isPink(const pxe::text::PxText& letter) {
        // The mask drops the alpha byte, so pink matches whether or not the colour carries one.
        return (static_cast<std::int32_t>(letter.color) & 0xFFFFFF) == 0xFF004D;
    }
};

TEST_F(EndOverlayTest, LevelCompleteRisesThenPinkCoversTheScreenAndTheNextLevelFollows) {
    const auto overlay = std::make_shared<states::LevelEndSubState>();
    open(overlay);
    EXPECT_EQ(overlay->_title->get_text(), "Level Complete!");
    EXPECT_EQ(overlay->_title->get_size(), 16);
    EXPECT_EQ(overlay->_title->borderSize, 2);
    // Two pixels below the bottom edge of the 240 pixel high screen, so the title starts out of
    // sight.
    EXPECT_DOUBLE_EQ(overlay->_title->y, 242);
    EXPECT_EQ(overlay->length(), 2) << "the title and the cover only: no time, best time or coin";
    const double centre = (240 - overlay->_title->get_height()) / 2;

    // -1 stands for not seen yet. Each check below writes its step only while the value is
    // negative, which keeps the first occurrence; an event that never comes stays at -1 and fails
    // its comparison.
    int risesAt = -1, arrivesAt = -1, coverStartsAt = -1, opaqueAt = -1;
    const int next = stepsUntilNextState([&](int step) {
        if (risesAt < 0 && overlay->_title->y < 242) risesAt = step;
        // Compared exactly: the title has to end on the centre itself, not merely near it.
        if (arrivesAt < 0 && overlay->_title->y == centre) arrivesAt = step;
        if (coverStartsAt < 0 && overlay->_screenCover->alpha > 0) coverStartsAt = step;
        if (opaqueAt < 0 && overlay->_screenCover->alpha == 1) opaqueAt = step;
    });
    // Steps of 1/60 s; one or two steps either way for the sums of 1/60 and the step a tween starts in.
    EXPECT_NEAR(risesAt, 12, 2) << "0.2 s";
    // At 60 steps a second, 0.8 s is 48 steps.
    EXPECT_NEAR(arrivesAt, 48, 1) << "0.8 s";
    // One more than the title's arrival, because the cover's alpha is above 0 only after its fade
    // has advanced.
    EXPECT_NEAR(coverStartsAt, 49, 2) << "0.8 s";
    EXPECT_NEAR(opaqueAt, 108, 1) << "1.8 s";
    // No tolerance here: the request has to fall in the very step that makes the cover opaque.
    EXPECT_EQ(next, opaqueAt) << "the next level is requested as the screen turns pink";
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "1-2");
    runSteps(1);
    EXPECT_EQ(SpyPlay::made, 2) << "played in a fresh play state";
}

TEST_F(EndOverlayTest, WorldCompleteLettersSpringUpTurnPinkWithTheTitleSoundAndFallAway) {
    // Level 1-25, the last of world 1; without it the overlay would not lead to the stage select.
    Reg::levelManager->loadWorldLevel(0, 24);
    const auto overlay = std::make_shared<states::WorldEndSubState>();
    open(overlay);
    // The space counts as a letter too: 5 + 1 + 8 + 1 = 15.
    ASSERT_EQ(overlay->_letters.size(), 15u);
    std::string shown;
    for (const auto& letter : overlay->_letters) shown += letter->get_text();
    EXPECT_EQ(shown, "World Complete!");
    EXPECT_EQ(overlay->_letters[0]->borderStyle, pxe::text::PxTextBorderStyle::NONE);
    EXPECT_EQ(overlay->_screenCover->alpha, 0);

    const auto& first = overlay->_letters.front();
    const auto& last = overlay->_letters.back();
    int blackAt = -1, risesAt = -1, landsAt = -1, pinkAt = -1;
    bool whiteUntilLanding = true, flashed = false, titleSound = false;
    const int next = stepsUntilNextState([&](int step) {
        if (blackAt < 0 && overlay->_screenCover->alpha == 1) blackAt = step;
        // A letter's position counts only while it is a member of the overlay, so where it stands
        // before being added is not taken for a rise.
        if (risesAt < 0 && isMember(*overlay, first) && first->y < 240) risesAt = step;
        if (landsAt < 0 && isMember(*overlay, last) && last->y == 112) {
            landsAt = step;
            // Flash and sound are sampled in the landing step itself, because the flash fades in
            // the steps after it.
            flashed = PxG::camera->_fxFlashAlpha > 0 && PxG::camera->_fxFlashDuration == 0.3 &&
                      static_cast<std::int32_t>(PxG::camera->_fxFlashColor) ==
                          static_cast<std::int32_t>(0xFFFF004Du);
            titleSound = Reg::soundBank->sndTitle->get_playing();
        }
        if (pinkAt < 0 && isPink(*first)) {
            pinkAt = step;
            // Runs once, in the first letter's first pink step. It stays true only if every letter
            // is pink by then, so a change of colour from letter to letter would fail.
            for (const auto& letter : overlay->_letters)
                whiteUntilLanding = whiteUntilLanding && isPink(*letter);
        }
    });
    EXPECT_NEAR(blackAt, 78, 1) << "1.3 s";
    EXPECT_NEAR(risesAt, 80, 2) << "from 1.3 s";
    EXPECT_NEAR(landsAt, 198, 2) << "3.3 s";
    EXPECT_EQ(pinkAt, landsAt) << "white until the last letter lands";
    EXPECT_TRUE(whiteUntilLanding) << "then all pink at once";
    EXPECT_TRUE(flashed) << "a pink flash of 0.3 s";
    EXPECT_TRUE(titleSound);
    EXPECT_NEAR(next, 414, 2) << "6.9 s: the last letter is gone, the next state is requested";
    // 240 is the bottom edge of the screen, so the letter has left it completely.
    EXPECT_DOUBLE_EQ(last->y, 240);
    runSteps(1);
    EXPECT_TRUE(isCurrent<SpyLevelSelect>()) << "the end of world 1 leads to the stage select";
}

}  // namespace

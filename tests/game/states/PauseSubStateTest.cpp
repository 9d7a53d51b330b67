// PauseSubState over a stand-in play state: its layout and paused music, hiding while the weapon control is
// held (the hidden menu still acting), the full view at every opening, Escape, and the three choices; golden
// images in English and German.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/states/PauseSubState.hpp"
#include "tests/game/states/OverlayFixture.hpp"

namespace {

using overlays::SpyPlay;
using overlays::SpyTitle;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using states::PauseSubState;

class PauseTest : public overlays::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        overlay = std::make_shared<PauseSubState>();
        // Records the moment of the signal as well as the signal itself: 1 if the play state was
        // still current, −1 if the screen had already changed, and 0 if no signal came.
        overlay->sigPickedExit.add([this] { exitPicked = isCurrent<SpyPlay>() ? 1 : -1; });
    }
    // Every part the weapon control hides.
    std::vector<std::shared_ptr<pxe::PxBasic>> parts() const {
        // The position in this list is the part number in failure messages: 0 frame, 1 title, 2
        // prompt, 3 cursor, 4 to 6 the entries. A part added to the overlay has to be added here
        // to be covered.
        std::vector<std::shared_ptr<pxe::PxBasic>> all{overlay->_bg, overlay->_title, overlay->_prompt,
                                                       overlay->_menu->get__cursor()};
        for (int i = 0; i < 3; ++i) all.push_back(overlay->_menu->getValueAt(i));
        return all;
    }
    void expectShown(bool shown, const std::string& when) const {
        const auto all = parts();
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->visible, shown) << when << ", part " << i;
    }

    std::shared_ptr<PauseSubState> overlay;
    int exitPicked = 0;
};

TEST_F(PauseTest, TheFrameTitleMenuAndPromptStandCentredAndTheMusicPauses) {
    Reg::soundBank->playMusic("assets/music/ArcadeJam.ogg");
    open(overlay);
    EXPECT_FALSE(PxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(overlay->_bg->x, 144);
    EXPECT_DOUBLE_EQ(overlay->_bg->y, 70);
    EXPECT_EQ(overlay->_title->get_text(), "Pause");
    EXPECT_DOUBLE_EQ(overlay->_title->y, 78);
    EXPECT_DOUBLE_EQ(overlay->_title->x, (416 - overlay->_title->get_width()) / 2);
    // A scroll factor of 0 keeps a sprite in its place on the screen when the camera has moved
    // through the level.
    EXPECT_EQ(overlay->_bg->scrollFactor->x, 0);
    EXPECT_EQ(overlay->_title->scrollFactor->y, 0);
    const auto resume = overlay->_menu->getValueAt(0);
    EXPECT_EQ(resume->get_text(), "Resume");
    EXPECT_EQ(overlay->_menu->getValueAt(1)->get_text(), "Restart");
    EXPECT_EQ(overlay->_menu->getValueAt(2)->get_text(), "Quit");
    EXPECT_DOUBLE_EQ(resume->y, 110);
    EXPECT_DOUBLE_EQ(resume->x, 208 - std::floor(overlay->_menu->get__maxWidth() / 2));
    EXPECT_DOUBLE_EQ(overlay->_menu->get__cursor()->get_width(), 8) << "the cursor image";
    EXPECT_EQ(overlay->_prompt->_text->get_text(), "Hide Menu");
    EXPECT_EQ(overlay->_prompt->_button->animation->get_curAnim()->name.value_or(""), "long");
    EXPECT_DOUBLE_EQ(overlay->_prompt->y, 208);
    EXPECT_DOUBLE_EQ(overlay->_prompt->x, 208 - overlay->_prompt->get_width() / 2);
}

TEST_F(PauseTest, HoldingTheWeaponControlHidesEverythingWhileTheMenuStillActs) {
    open(overlay);
    expectShown(true, "opened");
    // Stays down across the following press, so the menu is moved while it is hidden.
    keyDown(PxKey::X);
    runSteps(1);
    expectShown(false, "held");
    press(PxKey::DOWN);
    EXPECT_EQ(overlay->_menu->get__currentIndex(), 1) << "the hidden menu moves";
    expectShown(false, "still held");
    keyUp(PxKey::X);
    runSteps(1);
    expectShown(true, "released");

    // Closed while hidden, the next opening shows it all again.
    keyDown(PxKey::X);
    runSteps(1);
    // Closes the overlay while its parts are invisible. As the object is used again, the next
    // opening has to make them visible itself.
    press(PxKey::ESCAPE);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(play->subState, nullptr);
    // Released before reopening, as a control still held would hide the parts again and spoil the
    // check.
    keyUp(PxKey::X);
    runSteps(1);
    open(overlay);
    expectShown(true, "opened again");
    EXPECT_EQ(overlay->_menu->get__currentIndex(), 1) << "the same menu";
}

TEST_F(PauseTest, ResumeClosesRestartMakesAFreshPlayStateQuitSignalsThenShowsTheTitle) {
    open(overlay);
    press(PxKey::SPACE);
    EXPECT_EQ(closes, 1) << "Resume";
    EXPECT_TRUE(isCurrent<SpyPlay>());

    Reg::soundBank->playMusic("assets/music/ArcadeJam.ogg");
    // The same overlay again, with its cursor still on Resume, so one down reaches Restart.
    open(overlay);
    press(PxKey::DOWN);
    press(PxKey::SPACE);
    // The count was cleared in SetUp before the game started: the first play state made it 1 and
    // Restart makes it 2.
    EXPECT_EQ(SpyPlay::made, 2) << "Restart";
    // The fixture still holds the old play state, so its address cannot have been reused and
    // different pointers do mean different states.
    EXPECT_NE(PxG::get_state(), play);
    EXPECT_FALSE(SpyPlay::hasBeenReset) << "the fresh level opens with its level start";
    EXPECT_EQ(PxG::sound->music, nullptr);
}

TEST_F(PauseTest, QuitSignalsTheExitBeforeTheTitleScreen) {
    open(overlay);
    // Up from the first entry wraps round to the last one, Quit.
    press(PxKey::UP);
    press(PxKey::SPACE);
    EXPECT_EQ(exitPicked, 1) << "dispatched while the play state was current";
    EXPECT_TRUE(isCurrent<SpyTitle>());
}

TEST_F(PauseTest, LooksTheSameInEnglishAndGerman) {
    const char* locales[][2] = {{"en-EN", "tests/game/states/golden/pause_en.png"},
                                {"de-DE", "tests/game/states/golden/pause_de.png"}};
    PxG::camera->bgColor = static_cast<std::int32_t>(0xFF1D2B53u);
    for (const auto& [locale, golden] : locales) {
        useLocale(locale);
        // A new overlay for each language, since the texts are set when it is built.
        const auto shown = std::make_shared<PauseSubState>();
        open(shown);
        EXPECT_TRUE(looksLike(golden)) << locale;
        // Closes this overlay so that the next language opens over a free play state.
        press(PxKey::ESCAPE);
    }
}

}  // namespace

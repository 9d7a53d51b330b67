// PxSoundTray: its pixels, the lit bars per volume, the beep, and the slide away that saves the volume and
// mute flag to the engine store once per change, on the headless stage's clock.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/PxG.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/system/ui/PxSoundTray.hpp"
#include "kit/Font.hpp"
#include "kit/Sprite.hpp"
#include "tests/engine/system/SoundSupport.hpp"
#include "tests/support/Golden.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using namespace harness;
using namespace soundtest;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using pxe::system::frontEnds::SoundFrontEnd;
using pxe::system::ui::PxSoundTray;

// Shows the sound tray in a running game and checks its picture, its lit bars, its beep and the
// moment it saves the settings. The game owns the tray and the tests reach it through
// game->soundTray, either calling show directly or releasing volume keys that the front end turns
// into a show. Time is moved by hand on the stage, so the one-second wait and the slide can be
// examined halfway. The font is registered once per process, however many tests ask for it, and
// before a game builds its tray.
void registerPixelEight() {
    static bool done = false;
    if (done) return;
    done = true;
    std::ifstream in(std::string(PIKON_SOURCE_DIR) + "/assets/pxe/fonts/pixel8.ttf", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kit::Font::registerFont(kit::Font::fromBytes(bytes));
}

class PxSoundTrayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        registerTestAssets();
        registerPixelEight();
    }
    // The lit bars: full alpha, left to right; the rest are at half alpha.
    static int litBars(const PxSoundTray& tray) {
        int lit = 0;
        for (int i = 0; i < 10; ++i) {
            // The ten bars are the children 2 to 11, so the index skips the two children in front
            // of them.
            const double alpha = tray.getChildAt(2 + i)->alpha();
            EXPECT_TRUE(alpha == 1.0 || alpha == 0.5) << "bar " << i;
            if (alpha == 1.0) ++lit;
        }
        return lit;
    }
};

TEST_F(PxSoundTrayTest, LooksLikeThePanelWithItsCaptionAndBars) {
    start(make("s"));
    runSteps(1);
    PxG::sound->set_volume(0.5);
    const auto tray = game->soundTray;
    EXPECT_FALSE(tray->visible());
    EXPECT_LE(tray->y() + tray->height(), 0) << "waits above the top edge";

    tray->show(true);
    EXPECT_TRUE(tray->visible());
    EXPECT_EQ(tray->y(), 0);
    EXPECT_EQ(tray->x(), (832 - 160) / 2) << "centred on the stage";
    EXPECT_EQ(tray->scaleX(), 2);

    // As the window shows it: scaled 2 over whatever the game drew.
    auto window = std::make_shared<kit::Sprite>();
    // The tray stands at x = 336 in the game; the golden picture is only 160 wide, so the tray is
    // moved to its left edge.
    tray->setX(0);
    window->addChild(tray);
    EXPECT_TRUE(testsupport::Golden::matches(*window, 160, 60, 0xFF336699,
                                             "tests/engine/system/ui/golden/sound_tray_half.png", {0, 0}));

    stage->windowResized(1000, 600);
    EXPECT_EQ(tray->x(), (1000 - 160) / 2) << "centred again after a resize";
}

// The rows fix the rounding: ten times the volume, to the nearest whole number with halves going
// up. 0.05 gives 0.5 and lights one bar, 0.04 gives 0.4 and lights none, 0.96 gives 9.6 and lights
// all ten. Muting lights none whatever the volume.
TEST_F(PxSoundTrayTest, LightsTheBarsUpToTheVolume) {
    start(make("s"));
    runSteps(1);
    const struct {
        double volume;
        bool muted;
        int lit;
    } rows[] = {{0.5, false, 5},  {0.05, false, 1},  {0.04, false, 0}, {1, false, 10},
                {0.34, false, 3}, {0.96, false, 10}, {0, false, 0},    {1, true, 0}};
    for (const auto& r : rows) {
        PxG::sound->set_volume(r.volume);
        PxG::sound->muted = r.muted;
        game->soundTray->show(true);
        EXPECT_EQ(litBars(*game->soundTray), r.lit) << r.volume << (r.muted ? " muted" : "");
    }
}

TEST_F(PxSoundTrayTest, BeepsWhenShownUnlessSilent) {
    start(make("s"));
    runSteps(1);
    // A reference to the front end's own list, so each size read below is the current one.
    const auto& list = PxG::sound->list;
    // With true the tray appears silently; the call without an argument is the one that beeps.
    game->soundTray->show(true);
    EXPECT_TRUE(list->members().empty());
    game->soundTray->show();
    ASSERT_EQ(list->members().size(), 1u);
    const auto beep = list->members()[0];
    EXPECT_TRUE(beep->get_playing());
    EXPECT_EQ(beep->channel()->soundTransform().volume, 1);
    EXPECT_NEAR(beep->get_length(), 500, 1);

    PxG::sound->soundTrayEnabled = false;
    stage->keyDown(PxKey::MINUS);
    runSteps(1);
    stage->keyUp(PxKey::MINUS);
    runSteps(1);
    EXPECT_EQ(list->members().size(), 1u) << "a disabled tray neither shows nor beeps";
}

TEST_F(PxSoundTrayTest, SlidesAwayOneSecondAfterTheLastChangeAndThenSavesOnce) {
    EngineStore store;
    store.seed("oy6:volumed0.5g");
    // Bound before the game starts, since the front end reads the saved volume when it is built.
    store.bind();
    start(make("s"));
    runSteps(1);
    const auto tray = game->soundTray;
    ASSERT_EQ(PxG::sound->get_volume(), 0.5);

    const auto release = [&](int code) {
        stage->keyDown(code);
        runSteps(1);
        stage->keyUp(code);
        runSteps(1);
    };
    release(PxKey::PLUS);
    EXPECT_TRUE(tray->active);
    stage->advance(500);
    release(PxKey::PLUS);
    // By now nearly 1.5 s have passed since the first release, so the tray would already be
    // sliding if the second release had not restarted its one-second wait.
    stage->advance(980);
    EXPECT_EQ(tray->y(), 0) << "shown in full until 1 s after the second change";
    EXPECT_EQ(store.backend->writes, 0) << "key presses write nothing";

    stage->advance(60);
    // Some 40 ms of sliding at 480 px/s is about 19 px, so the tray is partly out of the window
    // and nothing may be saved yet.
    EXPECT_LT(tray->y(), 0) << "sliding up";
    EXPECT_GT(tray->y(), -tray->height());
    EXPECT_TRUE(tray->visible());
    EXPECT_EQ(store.backend->writes, 0);

    // Twice the game height per second: 480 px/s, so well under half a second to leave the window.
    stage->advance(400);
    EXPECT_FALSE(tray->visible());
    EXPECT_FALSE(tray->active);
    EXPECT_LE(tray->y() + tray->height(), 0);
    // The single write happens when the tray is gone and holds the result of both releases: 0.5 +
    // 0.1 + 0.1 = 0.7.
    EXPECT_EQ(store.backend->writes, 1);
    EXPECT_EQ(store.fileText(), "oy6:volumed0.7y4:mutefg");

    stage->advance(3000);
    EXPECT_EQ(store.backend->writes, 1) << "once per disappearance";

    release(PxKey::ZERO);
    stage->advance(2000);
    EXPECT_EQ(store.backend->writes, 2);
    EXPECT_EQ(store.fileText(), "oy6:volumed0.7y4:mutetg");

    // The next run starts with what was saved.
    freshRun();
    // The new run needs the store bound again before a front end is built, or the saved values
    // would not be found.
    store.bind();
    const auto next = std::make_shared<SoundFrontEnd>();
    EXPECT_DOUBLE_EQ(next->get_volume(), 0.7);
    EXPECT_TRUE(next->muted);
}

TEST_F(PxSoundTrayTest, KeepsSlidingWhileTheGameIsPausedForLostFocus) {
    start(make("s"));
    runSteps(1);
    const auto tray = game->soundTray;
    tray->show(true);
    stage->focusOut();
    // Enough for the one-second wait and the whole slide, provided the tray is still updated while
    // the game itself stands still.
    stage->advance(2000);
    EXPECT_FALSE(tray->active) << "the tray runs on real time";
    EXPECT_FALSE(tray->visible());
}

}  // namespace

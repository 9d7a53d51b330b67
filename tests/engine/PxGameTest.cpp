// PxGame: step timing, the order of one step, one draw and one state switch, game resets, focus and resize.
#include <gtest/gtest.h>

#include "engine/PxGame.hpp"
#include "engine/system/ui/PxFocusLostScreen.hpp"
#include "engine/system/ui/PxSoundTray.hpp"
#include "tests/support/engine/GameHarness.hpp"

using namespace harness;
using pxe::PxG;

namespace {

// Records every life-cycle signal of the engine in the journal.
void journalSignals() {
    // A listener hears only what is dispatched after it was added. A test that wants the signals
    // of creation must call this between building the game and adding it to the stage.
    auto& s = *PxG::signals;
    s.preUpdate.add([] { journal.add("preUpdate"); });
    s.postUpdate.add([] { journal.add("postUpdate"); });
    s.preDraw.add([] { journal.add("preDraw"); });
    s.postDraw.add([] { journal.add("postDraw"); });
    s.stateSwitched.add([] { journal.add("stateSwitched"); });
    s.preStateCreate.add([](std::shared_ptr<pxe::PxState>) { journal.add("preStateCreate"); });
    s.gameStarted.add([] { journal.add("gameStarted"); });
    s.preGameReset.add([] { journal.add("preGameReset"); });
    s.postGameReset.add([] { journal.add("postGameReset"); });
    s.focusLost.add([] { journal.add("focusLost"); });
    s.focusGained.add([] { journal.add("focusGained"); });
    s.gameResized.add([](std::int32_t w, std::int32_t h) {
        journal.add("gameResized " + std::to_string(w) + "x" + std::to_string(h));
    });
}

TEST_F(GameTest, StepsPerFrameFollowTheAccumulator) {
    // A step lasts 1000 / updateRate ms, and the accumulator is capped at 2000 / drawRate - 1 ms.
    // In the third row 100 ms is cut to 32.33, three steps of 8.33 use 25, and 7.33 is left. In
    // the last row the cap is 65.67, three steps of 16.67 use 50, and 15.67 is left.
    const struct {
        const char* name;
        std::int32_t updateRate, drawRate;
        double frameMS;
        int steps;
        double remainder;  // ms left in the accumulator
    } rows[] = {
        {"a 100 ms frame at 60/60 runs one step", 60, 60, 100, 1, 2000.0 / 60 - 1 - 1000.0 / 60},
        {"a frame shorter than a step only draws", 60, 60, 10, 0, 10},
        {"update 120, draw 60: three steps on a long frame", 120, 60, 100, 3,
         2000.0 / 60 - 1 - 3 * 1000.0 / 120},
        {"draw 30 allows three steps of 60", 60, 30, 100, 3, 2000.0 / 30 - 1 - 3 * 1000.0 / 60},
    };
    for (const auto& r : rows) {
        restart();
        int steps = 0, draws = 0;
        start(make("s"), r.updateRate, r.drawRate);
        PxG::signals->preUpdate.add([&] { ++steps; });
        PxG::signals->preDraw.add([&] { ++draws; });
        // The accumulator starts out holding one full step. That is why the first frame can run a
        // step although no time has passed.
        EXPECT_DOUBLE_EQ(game->_accumulator, game->_stepMS) << r.name;

        stage->nextFrame();  // at 0 ms, right after create
        EXPECT_EQ(steps, 1) << r.name << ": the first frame runs one step however short it is";
        EXPECT_NEAR(game->_accumulator, 0, 1e-9) << r.name;

        // The frame rate sets how long the stage's next frame lasts: a rate of 10 makes a frame of
        // 100 ms. The step length of the game does not change with it.
        stage->setFrameRate(1000.0 / r.frameMS);
        stage->nextFrame();
        // The step of the first frame is taken off, so the row counts only the frame under test.
        EXPECT_EQ(steps - 1, r.steps) << r.name;
        EXPECT_EQ(draws, 2) << r.name << ": every frame draws";
        EXPECT_NEAR(game->_accumulator, r.remainder, 1e-9) << r.name;
    }
    EXPECT_NEAR(2000.0 / 60 - 1 - 1000.0 / 60, 15.67, 0.005);
}

TEST_F(GameTest, AtSixtySixtyTheLoopRunsSixtyStepsASecondAndNeverTwoInOneFrame) {
    start(quiet());
    stage->nextFrame();
    int steps = 0, draws = 0, most = 0, inFrame = 0;
    PxG::signals->preUpdate.add([&] {
        // The count is set back after each draw, and every frame draws. It therefore holds the
        // steps of the current frame, and the largest value is kept.
        most = std::max(most, ++inFrame);
        ++steps;
    });
    PxG::signals->postDraw.add([&] {
        inFrame = 0;
        ++draws;
    });
    EXPECT_EQ(stage->advance(10000), 600);
    EXPECT_EQ(draws, 600);
    EXPECT_NEAR(steps, 600, 1) << "the last step may wait for the next frame, as 600 x 16.67 ms rounds up";
    EXPECT_EQ(most, 1);
    // With a fixed timestep, elapsed is the length of a step and not the measured time of the
    // frame.
    EXPECT_DOUBLE_EQ(PxG::elapsed, 1.0 / 60);
}

TEST_F(GameTest, FrameRateSettersFillTheStepAndTheCap) {
    start(make("s"));
    EXPECT_NEAR(game->_stepMS, 16.6667, 1e-4);
    EXPECT_DOUBLE_EQ(game->_stepSeconds, 1.0 / 60);
    // The cap is two draw frames less 1 ms: 33.33 - 1 = 32.33. It stays below two steps of 16.67,
    // which keeps a 60/60 game from running two steps in one frame.
    EXPECT_NEAR(game->_maxAccumulation, 32.3333, 1e-4);

    EXPECT_EQ(PxG::set_drawFramerate(30), 30);
    EXPECT_NEAR(game->_maxAccumulation, 65.67, 0.005);
    EXPECT_EQ(stage->frameRate(), 30);

    EXPECT_EQ(PxG::set_drawFramerate(-50), -50) << "the setter gives back what it was given";
    // The sign is dropped when the rate is stored, so -50 works as 50 and the cap becomes 2000 /
    // 50 - 1 = 39.
    EXPECT_EQ(PxG::get_drawFramerate(), 50);
    EXPECT_EQ(stage->frameRate(), 50);
    EXPECT_DOUBLE_EQ(game->_maxAccumulation, 39);

    PxG::set_updateFramerate(120);
    EXPECT_DOUBLE_EQ(game->_maxAccumulation, 39) << "the update rate alone never lowers the cap";
    PxG::set_updateFramerate(10);
    // A step at 10 updates a second lasts 100 ms. With the cap left at 39 the accumulator could
    // never fill a step and the game would stand still.
    EXPECT_DOUBLE_EQ(game->_maxAccumulation, 100) << "but raises it to one step";
    PxG::set_updateFramerate(-20);
    EXPECT_DOUBLE_EQ(game->_stepMS, 50);
}

TEST_F(GameTest, WithoutAFixedTimestepEachFrameIsOneStepOfItsOwnLength) {
    start(make("s"));
    std::vector<double> elapsed;
    PxG::signals->preUpdate.add([&] { elapsed.push_back(PxG::elapsed); });
    // This frame still runs with the fixed step and fills elapsed[0], which is why four frame
    // lengths lead to five entries.
    stage->nextFrame();
    PxG::fixedTimestep = false;
    PxG::timeScale = 2;
    // Each length is capped at 0.1 s and then doubled by the time scale: 20 ms gives 0.04, 100 ms
    // gives 0.2, 250 ms is cut and gives 0.2 as well, and 5 ms gives 0.01. No lower limit applies.
    for (double ms : {20.0, 100.0, 250.0, 5.0}) {
        stage->setFrameRate(1000 / ms);
        stage->nextFrame();
    }
    ASSERT_EQ(elapsed.size(), 5u);
    EXPECT_DOUBLE_EQ(elapsed[1], 0.04);
    EXPECT_DOUBLE_EQ(elapsed[2], 0.2);
    EXPECT_DOUBLE_EQ(elapsed[3], 0.2) << "capped at maxElapsed x timeScale";
    EXPECT_DOUBLE_EQ(elapsed[4], 0.01);
}

TEST_F(GameTest, OneStepAndOneDrawCallEveryoneInOrder) {
    useSpies();
    auto state = std::make_shared<SpyState>("state");
    // Lets the state go on updating beneath its open sub-state, so that state.update and
    // sub.update both show up in the step order below.
    state->persistentUpdate = true;
    start(given(state));
    journalSignals();
    state->openSubState(std::make_shared<SpySubState>("sub"));
    runSteps(1);  // opens the sub-state

    // At 60/60 on whole milliseconds the second frame falls short of a step and only draws.
    std::size_t from = mark();
    stage->nextFrame();
    EXPECT_EQ(
        journal.since(from),
        "preDraw cameras.lock timers.draw tweens.draw state.draw sub.draw cameras.render cameras.unlock "
        "postDraw");

    from = mark();
    runSteps(1);
    // Input comes first and the plugins next, so the state updates with the input of this step.
    // The cameras follow the state and see where it has moved things. The draw comes after
    // postUpdate, in the same frame.
    EXPECT_EQ(
        journal.since(from),
        "preUpdate keys.update mouse.update gamepads.update sound.update timers.update tweens.update "
        "state.update sub.update cameras.update postUpdate "
        "preDraw cameras.lock timers.draw tweens.draw state.draw sub.draw cameras.render cameras.unlock "
        "postDraw");
}

TEST_F(GameTest, PluginsThatAreInactiveOrHiddenAreSkipped) {
    useSpies();
    start(make("s"));
    auto& plugins = PxG::plugins->list;
    ASSERT_EQ(plugins.size(), 2u);
    // The two flags work apart from each other: active governs the update and visible governs the
    // draw. The first plugin writes the timers entries and the second the tweens entries, so each
    // pair of checks below shows one call stopped and the other still made.
    plugins[0]->active = false;  // exists, drawn, not updated
    plugins[1]->visible = false;
    std::size_t from = mark();
    runSteps(1);
    const std::string seen = journal.since(from);
    EXPECT_EQ(seen.find("timers.update"), std::string::npos);
    EXPECT_NE(seen.find("timers.draw"), std::string::npos);
    EXPECT_NE(seen.find("tweens.update"), std::string::npos);
    EXPECT_EQ(seen.find("tweens.draw"), std::string::npos);
}

TEST_F(GameTest, CreateResetsTheGameAndMakesTheFirstStateBeforeAnyFrame) {
    PxG::cameras = std::make_shared<SpyCameras>();
    PxG::bitmap = std::make_shared<SpyBitmap>();
    // Built by hand so that the listeners are in place before addChild(), which resets the game
    // and creates the first state.
    game = std::make_shared<pxe::PxGame>(416, 240, make("first"), 2.0, 60, 60, true);
    journalSignals();
    // The spy has to be in before addChild(), which already calls destroyAll and destroy on the
    // sound.
    PxG::sound = std::make_shared<SpySound>();
    stage->addChild(game);
    // Three stages follow each other: the game reset, the switch to the first state, and a resize
    // with the window size. The input managers are no spies here, so their resets leave no entry.
    EXPECT_EQ(
        journal.since(),
        "preGameReset bitmap.reset sound.destroyAll postGameReset "
        "cameras.reset sound.destroy stateSwitched bitmap.clearCache preStateCreate first.create gameStarted "
        "cameras.resize gameResized 832x480");
    EXPECT_EQ(stage->frameRate(), 60);
    EXPECT_EQ(PxG::game, game) << "PxG owns the game object once it is on the stage";
    // Display order: input layer, post-process layer, volume overlay, focus-lost overlay.
    ASSERT_EQ(game->numChildren(), 4);
    EXPECT_EQ(game->getChildAt(0), game->_inputContainer);
    EXPECT_EQ(game->getChildAt(1), game->postProcessLayer);
    EXPECT_EQ(game->getChildAt(2), game->soundTray);
    EXPECT_EQ(game->getChildAt(3), game->_focusLostScreen);
}

TEST_F(GameTest, AStateSwitchRunsItsStagesInOrderAndAResetEndsWithGameStarted) {
    useSpies();
    int made = 0;
    // The number in the name grows with each call of the factory. Seeing first2 after the reset
    // shows that the game asked for a new state and did not use the old one again.
    start([&made] { return std::make_shared<SpyState>("first" + std::to_string(++made)); });
    journalSignals();
    runSteps(1);

    std::size_t from = mark();
    PxG::resetGame();
    runSteps(1);
    std::string seen = journal.since(from);
    seen = seen.substr(seen.find("preGameReset"));  // after the frames that only drew
    // The text is cut at preUpdate because both the reset and the switch finish before the step
    // proper begins. The inputs are reset twice, once by each of the two. The old state is
    // destroyed after stateSwitched and before the new one is created.
    EXPECT_EQ(
        seen.substr(0, seen.find(" preUpdate")),
        "preGameReset bitmap.reset keys.reset mouse.reset gamepads.reset sound.destroyAll postGameReset "
        "cameras.reset keys.reset mouse.reset gamepads.reset sound.destroy stateSwitched first1.destroy "
        "bitmap.clearCache preStateCreate first2.create gameStarted");

    // A weak pointer, as a shared one held by the test would itself keep the old state alive and
    // spoil the last check.
    const std::weak_ptr<pxe::PxState> replaced = PxG::get_state();
    from = mark();
    PxG::switchState(std::make_shared<SpyState>("second"));
    EXPECT_EQ(journal.since(from), "") << "a request does nothing until the next step";
    runSteps(1);
    seen = journal.since(from);
    // Frames that only draw may come before the step, so the comparison starts at the first entry
    // of the switch.
    seen = seen.substr(seen.find("cameras.reset"));
    EXPECT_EQ(
        seen.substr(0, seen.find(" preUpdate")),
        "cameras.reset keys.reset mouse.reset gamepads.reset sound.destroy stateSwitched first2.destroy "
        "bitmap.clearCache preStateCreate second.create")
        << "gameStarted belongs to the first state of a (re)started game only";
    EXPECT_TRUE(replaced.expired()) << "nothing keeps a replaced state alive";
}

TEST_F(GameTest, StatesThatRefuseOrStopBlockTheirReplacement) {
    struct Stubborn : SpyState {
        using SpyState::SpyState;
        // The outgoing state is asked before a switch, and false turns it down.
        bool switchTo(const std::shared_ptr<pxe::PxState>&) override { return false; }
    };
    auto stubborn = std::make_shared<Stubborn>("stubborn");
    start(given(stubborn));
    PxG::switchState(std::make_shared<SpyState>("next"));
    runSteps(2);
    EXPECT_EQ(PxG::get_state(), stubborn);
    // The refused request is dropped and the current state put back in its place, so later steps
    // do not ask again.
    EXPECT_EQ(game->_requestedState, stubborn);

    restart();
    auto paused = std::make_shared<SpyState>("paused");
    start(given(paused));
    int steps = 0;
    PxG::signals->preUpdate.add([&] { ++steps; });
    paused->active = false;
    auto next = std::make_shared<SpyState>("next");
    PxG::switchState(next);
    // Time is advanced here instead of steps, since no step will come. At 60 frames a second, 200
    // ms would otherwise be enough for several.
    stage->advance(200);
    EXPECT_EQ(steps, 0) << "an inactive state stops the whole step";
    EXPECT_EQ(PxG::get_state(), paused);
    // The request was held, not lost: the first step after the state is active again carries it
    // out.
    paused->active = true;
    runSteps(1);
    EXPECT_EQ(PxG::get_state(), next);
}

TEST_F(GameTest, ResizeReachesScaleModeStateCamerasSignalAndOverlay) {
    useSpies();
    start(make("s"));
    journalSignals();
    std::size_t from = mark();
    stage->windowResized(300, 90);
    // The cameras and the signal both get the window size as it is, not scaled to the game area,
    // and the signal comes after the cameras have been resized.
    EXPECT_EQ(journal.since(from), "bitmap.onContext cameras.resize gameResized 300x90");
}

TEST_F(GameTest, AKeyPressIsSeenOneStateAtATimeThroughTheLoop) {
    start(make("s"));
    runSteps(1);
    std::vector<std::int32_t> seen;
    // The key is read in postUpdate, after the inputs have been updated, so each entry is what the
    // state saw during that step.
    PxG::signals->postUpdate.add(
        [&] { seen.push_back(PxG::keys->getKey(pxe::input::keyboard::PxKey::X)->current); });
    stage->keyDown(pxe::input::keyboard::PxKey::X, 'x');
    runSteps(2);
    stage->keyUp(pxe::input::keyboard::PxKey::X, 'x');
    runSteps(2);
    // The step after the press reads 2 and the next one 1; the step after the release reads -1 and
    // the next one 0. The values 2 and -1 last one step each, so a press or release is noticed
    // once and not again while the key stays as it is.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{2, 1, -1, 0}));
}

TEST_F(GameTest, FocusLossWithAutoPauseShowsTheOverlayAndHoldsTheGame) {
    useSpies();
    start(make("s"));
    journalSignals();
    int steps = 0, draws = 0;
    PxG::signals->preUpdate.add([&] { ++steps; });
    PxG::signals->preDraw.add([&] { ++draws; });

    stage->nextFrame();  // the stage's first "focusIn" comes with its start
    EXPECT_EQ(journal.since().find("focusGained"), std::string::npos) << "the run's first focusIn is ignored";

    std::size_t from = mark();
    stage->focusOut();
    // The signal goes out before the engine pauses the sound and resets the inputs. Without the
    // reset, a key held at that moment could still count as down when play resumes, as its release
    // may never arrive.
    EXPECT_EQ(journal.since(from), "focusLost sound.pause keys.reset mouse.focusLost gamepads.focusLost");
    EXPECT_TRUE(game->_focusLostScreen->visible());
    // The stage slows to 10 frames a second while the game is held, so the 1000 ms below give ten
    // frames, none of which steps or draws.
    EXPECT_EQ(stage->frameRate(), 10);
    steps = draws = 0;
    EXPECT_EQ(stage->advance(1000), 10);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(draws, 0);

    from = mark();
    stage->focusIn();
    EXPECT_EQ(journal.since(from), "focusGained sound.resume mouse.focus gamepads.focus");
    EXPECT_FALSE(game->_focusLostScreen->visible());
    EXPECT_EQ(stage->frameRate(), 60);
    stage->advance(1000);
    // Frames fall on whole milliseconds and a step lasts 16.67, so the last step may still be
    // waiting when the second is over.
    EXPECT_GE(steps, 59);
    EXPECT_EQ(draws, 60);
}

TEST_F(GameTest, WithoutAutoPauseFocusLossOnlyTellsAndPlayGoesOn) {
    useSpies();
    start(make("s"));
    journalSignals();
    stage->nextFrame();
    PxG::autoPause = false;
    int steps = 0;
    PxG::signals->preUpdate.add([&] { ++steps; });
    std::size_t from = mark();
    stage->focusOut();
    // Unlike with auto-pause, neither the sound nor the inputs are touched. Only the signal tells
    // a game that the focus is gone.
    EXPECT_EQ(journal.since(from), "focusLost");
    EXPECT_FALSE(game->_focusLostScreen->visible());
    EXPECT_EQ(stage->frameRate(), 60);
    stage->advance(1000);
    EXPECT_GE(steps, 59);
}

TEST_F(GameTest, TheFirstFocusInIsDroppedEvenAfterAFocusOut) {
    stage->nextFrame();  // the stage starts (and sends its focusIn) before the game is on it
    start(make("s"));
    stage->focusOut();
    // The game drops the first focusIn it receives, whenever that comes. The stage sent its own
    // before the game was there to hear it, so this one is dropped instead, and only the second
    // pair below brings the game back.
    stage->focusIn();
    EXPECT_TRUE(game->_lostFocus) << "the game stays paused until the next focusIn";
    EXPECT_TRUE(game->_focusLostScreen->visible());
    stage->focusOut();
    stage->focusIn();
    EXPECT_FALSE(game->_lostFocus);
}

TEST_F(GameTest, TheFocusLostOverlayDimsTheWindowAroundAPlayTriangle) {
    stage->setColor(0xFFFFFF);
    start(make("s"));
    pxe::PxG::cameras->set_bgColor(0);  // the camera shows the white stage through
    // The scene has to be drawn before the focus goes, because a held game no longer draws.
    stage->nextFrame();
    stage->focusOut();
    const auto& frame = stage->framebuffer();
    // The lowest byte is the blue channel. It equals the grey level wherever red, green and blue
    // are the same, and at the logo it is compared with blue alone.
    auto grey = [&](int x, int y) { return static_cast<int>(frame.getPixel32(x, y) & 0xFF); };
    // White under black at 0.5 is mid grey; the triangle is white at 0.65 over that.
    const int dim = 128, lit = 128 + 0.65 * 127;
    // The logo's yellow corner (blue 0x32) at 0.35 over the dimmed window, top left.
    const int logo = 0.65 * 128 + 0.35 * 0x32;
    // The window's half sizes are 416 and 240, and a third of the smaller one is 80. That puts the
    // corners at (336, 160), (496, 240) and (336, 320). The probes sit a few pixels to either side
    // of them. At x = 420 the upper edge runs at y = 202, so 190 is dim and 205 is lit.
    const struct {
        int x, y;
        int level;
    } probes[] = {
        {10, 10, logo},  {40, 10, dim},   {820, 470, dim}, {400, 240, lit}, {338, 162, lit},
        {338, 318, lit}, {493, 240, lit}, {333, 240, dim}, {338, 156, dim}, {499, 240, dim},
        {338, 324, dim}, {420, 190, dim}, {420, 205, lit},
    };
    for (const auto& p : probes) EXPECT_NEAR(grey(p.x, p.y), p.level, 2) << p.x << "," << p.y;
}

TEST_F(GameTest, TheOverlayIsRedrawnOnEveryResizeEvenWhileHidden) {
    start(make("s"));
    stage->windowResized(300, 90);
    ASSERT_FALSE(game->_focusLostScreen->visible());
    // Shown by hand, without a focus loss, so the picture can only come from the resize. A
    // triangle still drawn for 832 x 480 would lie wholly outside this 300 x 90 window.
    game->_focusLostScreen->setVisible(true);
    stage->setColor(0xFFFFFF);
    const auto& frame = stage->framebuffer();
    // hw 150, hh 45, d 15: the triangle (135, 30), (165, 45), (135, 60).
    EXPECT_GT(frame.getPixel32(140, 45) & 0xFF, 200u);
    // This probe is to the right of the tip at x = 165, and the next is above the upper edge,
    // which is at y = 32.5 for x = 140. The limits of 200 and 140 lie between the lit level of 210
    // and the dim level of 128.
    EXPECT_LT(frame.getPixel32(170, 45) & 0xFF, 140u);
    EXPECT_LT(frame.getPixel32(140, 25) & 0xFF, 140u);
}

}  // namespace

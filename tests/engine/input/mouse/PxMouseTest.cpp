// PxMouse on a running game: positions in screen and world pixels, buttons, wheel, leaving the window,
// swipes, focus and the cursor, and the replay record.
#include <gtest/gtest.h>

#include "engine/PxCamera.hpp"
#include "engine/input/PxSwipe.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "kit/Lib.hpp"
#include "tests/support/engine/GameHarness.hpp"

using pxe::PxG;
using pxe::input::mouse::PxMouse;
namespace InputState = pxe::input::InputState;

namespace {

// Runs a game with a spy state and keeps its mouse at hand. The mouse exists only once the game
// runs, so it is fetched after the start, not in the initialiser.
struct MouseTest : harness::GameTest {
    std::shared_ptr<harness::SpyState> state = std::make_shared<harness::SpyState>();
    std::shared_ptr<PxMouse> mouse;
    void SetUp() override {
        GameTest::SetUp();
        start(harness::given(state));
        runSteps(1);
        mouse = PxG::mouse;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with a null mouse.
        ASSERT_NE(mouse, nullptr);
    }
    // Pins down the values a position depends on, with the camera itself at the corner, so the
    // expected numbers can be worked out by hand.
    void setCamera(double zoom, double initialZoom, std::int32_t width, double scrollX, double scrollY) {
        auto& camera = *PxG::camera;
        camera.x = camera.y = 0;
        camera.zoom = zoom;
        camera.initialZoom = initialZoom;
        camera.width = width;
        camera.scroll->set(scrollX, scrollY);
    }
};

TEST_F(MouseTest, PositionsInTheMainCameraAreWholeScreenAndWorldPixels) {
    struct Case {
        double zoom, initialZoom;
        std::int32_t width;
        std::int32_t globalX;
        std::int32_t screenX, worldX;
    };
    // In the first row 64 / 2 is 32, and the scroll of 100 makes it 132. World values are cut from
    // the unrounded sum, not built on the cut screen value: in the last row -0.5 + 100 is 99.5 and
    // gives 99, although screenX is 0.
    const Case cases[] = {
        {2, 2, 416, 64, 32, 132},  // scroll 100
        {3, 2, 400, 0, 66, 166},   // (0 + 0.5 x 400 x 1) / 3 = 66.67
        {2, 2, 416, -1, 0, 99},    // -0.5 truncates toward zero
    };
    for (const auto& c : cases) {
        setCamera(c.zoom, c.initialZoom, c.width, 100, 50);
        // Writes the raw position directly, so this part tests the arithmetic of updatePositions
        // without the stage or the scale mode.
        mouse->_globalScreenX = c.globalX;
        mouse->_globalScreenY = 32;
        mouse->updatePositions();
        EXPECT_EQ(mouse->screenX, c.screenX) << c.globalX << " at zoom " << c.zoom;
        EXPECT_EQ(mouse->x, c.worldX) << c.globalX << " at zoom " << c.zoom;
    }
    setCamera(2, 2, 416, 100, 50);
    // Now the same numbers go through the stage. Multiplying by the scale makes the event arrive
    // as game pixel (64, 32), so y is 32 / 2 = 16 on screen and 16 + 50 = 66 in the world.
    stage->mouseMove(64 * PxG::get_scaleMode()->scale->x, 32 * PxG::get_scaleMode()->scale->y);
    runSteps(1);
    EXPECT_EQ(mouse->screenX, 32);
    EXPECT_EQ(mouse->screenY, 16);
    EXPECT_EQ(mouse->x, 132);
    EXPECT_EQ(mouse->y, 66);
}

// The wheel value belongs to a single step; the next step without a turn sets it back to 0.
TEST_F(MouseTest, AWheelTurnIsSeenForExactlyOneStep) {
    stage->mouseWheel(3);
    runSteps(1);
    EXPECT_EQ(mouse->wheel, 3);
    runSteps(1);
    EXPECT_EQ(mouse->wheel, 0);
    // Events sent while the mouse is disabled leave no trace: neither the turn nor the press shows
    // in the next step.
    mouse->enabled = false;
    stage->mouseWheel(2);
    stage->mouseDown(10, 10);
    runSteps(1);
    EXPECT_EQ(mouse->wheel, 0) << "disabled";
    EXPECT_FALSE(mouse->get_pressed());
}

// The left button stays pressed after the pointer has left, so a drag goes on outside the window.
// The other two pass through just released like a normal release.
TEST_F(MouseTest, LeavingTheWindowReleasesMiddleAndRightOnly) {
    stage->mouseDown(5, 5, kit::MouseButton::LEFT);
    stage->mouseDown(5, 5, kit::MouseButton::MIDDLE);
    stage->mouseDown(5, 5, kit::MouseButton::RIGHT);
    runSteps(1);
    EXPECT_TRUE(mouse->get_justPressed());
    EXPECT_TRUE(mouse->get_justPressedMiddle());
    EXPECT_TRUE(mouse->get_justPressedRight());
    stage->mouseLeave();
    runSteps(1);
    EXPECT_TRUE(mouse->get_pressed());
    EXPECT_TRUE(mouse->get_justReleasedMiddle());
    EXPECT_TRUE(mouse->get_justReleasedRight());
}

// The ends differ by (3, 4), which gives the distance 5. Without a game the end time is tick 0, so
// a start at -250 gives 250 ticks, or 0.25 seconds.
TEST(Swipe, DistanceAngleAndDurationFromItsEnds) {
    harness::GameTest::freshRun();
    auto start = pxe::math::PxPoint::get(10, 10);
    auto end = pxe::math::PxPoint::get(13, 14);
    const pxe::input::PxSwipe swipe(-1, start, end, 1000);
    EXPECT_DOUBLE_EQ(swipe.get_distance(), 5);
    EXPECT_EQ(swipe._endTimeInTicks, 0) << "no game: tick 0";
    const pxe::input::PxSwipe timed(-1, start, end, -250);
    EXPECT_DOUBLE_EQ(timed.get_duration(), 0.25);
}

// At zoom 2 without scroll, game pixels 20 and 46 become world 10 and 23, the two ends of the
// swipe.
TEST_F(MouseTest, APressAndReleaseMakesOneSwipeSeenForOneStep) {
    setCamera(2, 2, 416, 0, 0);
    std::vector<std::pair<double, double>> swipes;
    std::vector<double> durations;
    // Collects whatever swipes the state sees in each of its updates. A swipe left in the list for
    // two steps would be collected twice and break the count of one.
    state->onUpdate = [&] {
        for (const auto& s : PxG::swipes) {
            swipes.emplace_back(s->startPosition->x, s->endPosition->x);
            durations.push_back(s->get_duration());
        }
    };
    const auto scale = PxG::get_scaleMode()->scale->x;
    stage->mouseMove(20 * scale, 20 * scale);
    stage->mouseDown(20 * scale, 20 * scale);
    runSteps(1);
    // The press is stamped with the tick of the step that first sees it, not with the moment of
    // the event.
    const std::int32_t pressedAt = mouse->get_justPressedTimeInTicks();
    EXPECT_EQ(pressedAt, game->ticks);
    EXPECT_EQ(mouse->_leftButton->justPressedPosition->x, 10);
    // With these 14 steps the release is seen 15 steps after the press, which is 15 / 60 = 0.25
    // seconds. The tolerance of 0.02 allows for about one frame.
    runSteps(14);
    stage->mouseMove(46 * scale, 20 * scale);
    stage->mouseUp(46 * scale, 20 * scale);
    // Two steps, so that a swipe staying too long would show up in the second.
    runSteps(2);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0], std::make_pair(10.0, 23.0));
    EXPECT_NEAR(durations[0], 15 / 60.0, 0.02);
}

// Both events come before the step, so the step sees only the release. The press leaves neither a
// time nor a place: the tick is still -1 and the position still 0, the values from before any
// press.
TEST_F(MouseTest, APressAndReleaseWithinOneFrameKeepsThePreviousPressPlace) {
    stage->mouseDown(8, 8);
    stage->mouseUp(8, 8);
    runSteps(1);
    EXPECT_FALSE(mouse->get_justPressed());
    EXPECT_TRUE(mouse->get_justReleased());
    EXPECT_EQ(mouse->get_justPressedTimeInTicks(), -1);
    EXPECT_EQ(mouse->_leftButton->justPressedPosition->x, 0);
}

TEST_F(MouseTest, FocusLossShowsTheSystemCursorAndFocusRestoresVisibleAndResetsButtons) {
    ASSERT_TRUE(mouse->get_visible());
    EXPECT_FALSE(stage->cursorVisible()) << "the game hides the system cursor";
    // Holds a button, so that the reset on focus has something to undo.
    stage->mouseDown(5, 5);
    runSteps(1);
    // Losing focus makes the mouse report itself as not visible, hides the drawn cursor and shows
    // the system's. Since it was visible before, onFocus brings that back.
    mouse->onFocusLost();
    EXPECT_FALSE(mouse->get_visible());
    EXPECT_TRUE(stage->cursorVisible());
    EXPECT_FALSE(mouse->cursorContainer->visible());
    mouse->onFocus();
    EXPECT_TRUE(mouse->get_visible());
    EXPECT_FALSE(stage->cursorVisible());
    EXPECT_TRUE(mouse->cursorContainer->visible());
    // No step runs after onFocus, so the button goes straight to RELEASED and no just released is
    // seen, unlike a keyboard key after a focus loss.
    EXPECT_EQ(mouse->_leftButton->current, InputState::RELEASED);
}

// One cursor is shown at a time: whenever the system cursor appears, the container with the drawn
// one is hidden, and the other way round.
TEST_F(MouseTest, CursorImageOrSystemCursor) {
    ASSERT_NE(mouse->_cursor, nullptr) << "the game's start gave the shown cursor its default image";
    mouse->set_useSystemCursor(true);
    mouse->set_visible(true);
    EXPECT_TRUE(stage->cursorVisible()) << "only the system cursor";
    EXPECT_FALSE(mouse->cursorContainer->visible());
    // Switching back takes effect at once; no second set_visible is needed.
    mouse->set_useSystemCursor(false);
    EXPECT_TRUE(mouse->cursorContainer->visible());
    EXPECT_FALSE(stage->cursorVisible());
    // The numbers are the scale and the x and y offset. A path that cannot be loaded still gives a
    // cursor object with that scale and offset, only without pixels.
    mouse->load(std::string("no/such/image.png"), 2, 3, 4);
    ASSERT_NE(mouse->_cursor, nullptr);
    EXPECT_EQ(mouse->_cursor->bitmapData(), nullptr) << "an image without pixels, no error";
    EXPECT_EQ(mouse->_cursor->x(), 3);
    EXPECT_EQ(mouse->_cursor->scaleX(), 2);
    // The new image replaces the default one instead of being added on top of it.
    EXPECT_EQ(mouse->cursorContainer->numChildren(), 1);
    mouse->set_visible(false);
    mouse->unload();
    EXPECT_EQ(mouse->_cursor, nullptr);
    EXPECT_EQ(mouse->cursorContainer->numChildren(), 0);
}

TEST_F(MouseTest, RecordReturnsNothingWhenTheFrameRepeatsAndPlaybackReleases) {
    // A changed position makes the first record worth returning. The second finds the same frame
    // again and gives nothing, so a replay holds only changes.
    mouse->_globalScreenX = 7;
    ASSERT_TRUE(mouse->record().has_value());
    EXPECT_FALSE(mouse->record().has_value());
    stage->mouseDown(1, 1);
    runSteps(1);
    const auto pressed = mouse->record();
    ASSERT_TRUE(pressed.has_value());
    EXPECT_EQ(pressed->button, InputState::JUST_PRESSED);
    int ups = 0;
    stage->addEventListener(kit::MouseEvent::MOUSE_UP, [&](kit::Event&) { ++ups; });
    // Playing back a released button sends a real MOUSE_UP through the stage, so other listeners
    // hear it too. The button and the position are already set when the call returns, with no step
    // run.
    mouse->playback(pxe::system::replay::MouseRecord(40, 20, InputState::RELEASED, 0));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(mouse->_leftButton->current, InputState::RELEASED);
    EXPECT_EQ(mouse->_globalScreenX, 40);
}

TEST_F(MouseTest, DestroyStopsListeningAndGetByIDFindsTheButtons) {
    using pxe::input::mouse::PxMouseButton;
    // Buttons are found by their ids: -3 is the right one, -1 the left one, and 0 belongs to none
    // and gives null.
    EXPECT_EQ(PxMouseButton::getByID(-3), mouse->_rightButton);
    EXPECT_EQ(PxMouseButton::getByID(0), nullptr);
    // After destroy the left button's id gives null as well, so a caller must expect null even for
    // a valid id.
    mouse->destroy();
    EXPECT_FALSE(stage->hasEventListener(kit::MouseEvent::MOUSE_WHEEL));
    EXPECT_EQ(PxMouseButton::getByID(-1), nullptr);
}

}  // namespace

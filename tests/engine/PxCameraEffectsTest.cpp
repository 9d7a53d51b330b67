// PxCamera's screen effects through the frame loop: flash, fade and shake over time, their callbacks and
// forcing, stopFX, and what the background fill and the overlays put on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CameraFixture.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/util/PxAxes.hpp"

namespace {

using cameratest::argb;
using cameratest::CameraTest;
using cameratest::fills;
using pxe::PxG;
using pxe::util::PxAxes;
using pxe::util::PxColor;

// The frame's pixel in the middle of the game area, RGB only.
std::uint32_t middle(kit::HeadlessStage& stage) {
    // The window is 832 x 480 in these tests, so its centre is (416, 240). The mask drops the
    // alpha byte, which lets the result be compared with plain RGB values.
    return stage.framebuffer().getPixel32(416, 240) & 0xFFFFFF;
}

// Each RGB channel within one step of the expected one.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
    // Takes blue, green and red in turn. The channels are converted to int before subtracting,
    // since an unsigned difference below zero would wrap around to a huge number.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(actual >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// Follows a flash of one second to its last step and one second beyond, then checks what a second
// request does while another flash is running.
TEST_F(CameraTest, TheDefaultFlashIsGoneAfterSixtyStepsAndCallsBackOnce) {
    const auto camera = begin();
    int calls = 0;
    camera->flash(PxColor::WHITE, 1, [&] { ++calls; });
    EXPECT_EQ(camera->_fxFlashAlpha, 1);
    // After 59 steps about 1 - 59/60 = 0.017 of the strength is left. White at that strength is
    // still a few levels above black, so the middle pixel is not yet 0.
    runSteps(59);
    EXPECT_GT(camera->_fxFlashAlpha, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fills(*camera).size(), 2u) << "background and flash";
    EXPECT_GT(middle(*stage), 0u);
    runSteps(1);
    // At most 0 rather than equal to 0, because 60 subtractions of a rounded fraction need not end
    // exactly there.
    EXPECT_LE(camera->_fxFlashAlpha, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fills(*camera), (std::vector<std::uint32_t>{0xFF000000u})) << "the background only";
    EXPECT_EQ(middle(*stage), 0u);
    // A finished flash must not report again on later steps.
    runSteps(60);
    EXPECT_EQ(calls, 1);

    // While one runs, an unforced flash is ignored with its callback; a forced one starts over.
    camera->flash(argb(0xFFFF0000));
    // One step leaves the red flash at about 59/60, so it is clearly still running when the green
    // one is requested.
    runSteps(1);
    int ignored = 0;
    camera->flash(argb(0xFF00FF00), 1, [&] { ++ignored; });
    EXPECT_EQ(camera->_fxFlashColor, argb(0xFFFF0000));
    // Long enough for the red flash to end. The rejected request's callback must not fire then
    // either.
    runSteps(60);
    EXPECT_EQ(ignored, 0);
    camera->flash(argb(0xFFFF0000), 1);
    runSteps(30);
    // Forced at half strength: the alpha jumps from about 0.5 back to 1 and the colour changes at
    // once, without a step.
    camera->flash(argb(0xFF00FF00), 0.5, {}, true);
    EXPECT_EQ(camera->_fxFlashAlpha, 1);
    EXPECT_EQ(camera->_fxFlashColor, argb(0xFF00FF00));
}

// Unlike the flash, a fade lands on exact end values, 1 or 0, so these are compared with plain
// equality.
TEST_F(CameraTest, TheDefaultFadeEndsBlackAndStaysSoAndAFadeInEndsAtExactlyZero) {
    const auto camera = begin();
    // A red background tells a covered screen, which is black, from an uncovered one.
    camera->bgColor = argb(0xFFFF0000);
    int calls = 0;
    camera->fade(PxColor::BLACK, 1, false, [&] { ++calls; });
    runSteps(59);
    EXPECT_LT(camera->_fxFadeAlpha, 1);
    EXPECT_FALSE(camera->_fxFadeCompleted);
    runSteps(1);
    EXPECT_EQ(camera->_fxFadeAlpha, 1);
    EXPECT_TRUE(camera->_fxFadeCompleted);
    EXPECT_EQ(calls, 1);
    // The completed fade keeps its alpha of 1 and goes on covering the view, but its callback does
    // not run again.
    runSteps(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(middle(*stage), 0u) << "still covered";

    // The first fade is complete, so an unforced one is taken.
    int inCalls = 0;
    camera->fade(PxColor::BLACK, 1, true, [&] { ++inCalls; });
    // A fade-in starts just below 1, the value at which a finished fade-out rests. 60 steps would
    // take it slightly under 0, so the exact 0 checked below shows that the end is clamped.
    EXPECT_EQ(camera->_fxFadeAlpha, 0.999999);
    runSteps(60);
    EXPECT_EQ(camera->_fxFadeAlpha, 0);
    EXPECT_EQ(inCalls, 1);
    EXPECT_EQ(middle(*stage), 0xFF0000u) << "nothing over the background";

    int quick = 0;
    camera->fade(PxColor::BLACK, 0, false, [&] { ++quick; });
    runSteps(1);
    EXPECT_EQ(quick, 1) << "a duration of 0 ends in the next step";
}

// stopFX sets the strengths to 0 but does not mark the fade as completed. The fade therefore goes
// on from 0 and needs a full 60 steps again, with its callback at step 90 of the whole test.
TEST_F(CameraTest, StopFXDuringAFadeOutLetsItGrowAgainFromNothing) {
    const auto camera = begin();
    int calls = 0;
    camera->fade(PxColor::BLACK, 1, false, [&] { ++calls; });
    camera->flash();
    camera->shake();
    runSteps(30);
    camera->stopFX();
    EXPECT_EQ(camera->_fxFadeAlpha, 0);
    EXPECT_EQ(camera->_fxFlashAlpha, 0);
    EXPECT_EQ(camera->flashSprite->x(), 416) << "back in place at once";
    EXPECT_FALSE(camera->_fxFadeCompleted);
    runSteps(59);
    EXPECT_EQ(calls, 0);
    runSteps(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(camera->_fxFadeAlpha, 1);
}

TEST_F(CameraTest, AnAlphaByteOfZeroIsOpaqueForOverlaysAndInvisibleForTheBackground) {
    const auto camera = begin();
    // A white stage shows wherever the camera's background lets it through.
    stage->setColor(0xFFFFFF);
    struct Case {
        std::uint32_t bgColor;
        std::vector<std::uint32_t> fills;
        std::uint32_t pixel;
    };
    // Without a fill the stage stays white. Black with alpha 0x80 over white leaves 255 * (1 -
    // 128/255) = 127, which is 0x7F in each channel.
    const Case cases[] = {
        {0xFF0000FF, {0xFF0000FF}, 0x0000FF},
        {0x00FF0000, {}, 0xFFFFFF},
        {0x80000000, {0x80000000}, 0x7F7F7F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bgColor);
        camera->bgColor = argb(c.bgColor);
        runSteps(1);
        EXPECT_EQ(fills(*camera), c.fills);
        EXPECT_TRUE(near(middle(*stage), c.pixel));
    }

    // The overlays take an alpha byte of 0 as 255, times their strength.
    camera->canvas->graphics().clear();
    camera->flash(argb(0x00FF0000));
    camera->fade(argb(0x4000FF00));
    // A new fade-out has no strength before its first step, so the alpha is set by hand. drawFX is
    // then called directly, which records the overlays without a background fill.
    camera->_fxFadeAlpha = 1;
    camera->drawFX();
    EXPECT_EQ(fills(*camera), (std::vector<std::uint32_t>{0xFFFF0000u, 0x4000FF00u})) << "flash, then fade";
}

TEST_F(CameraTest, TheDefaultShakeStaysWithinFivePercentOfTheViewForHalfASecond) {
    const auto camera = begin();
    // A fixed seed makes the offsets the same on each run, which the lower limits on the reach
    // further down rely on.
    PxG::random->set_initialSeed(12345);
    int calls = 0;
    camera->shake(0.05, 0.5, [&] { ++calls; });
    double reachX = 0;
    double reachY = 0;
    for (int step = 1; step <= 30; ++step) {
        runSteps(1);
        const double dx = camera->flashSprite->x() - 416;
        const double dy = camera->flashSprite->y() - 240;
        // The limit is 5 percent of the view in window pixels: 0.05 * 416 * 2 = 41.6 across and
        // 0.05 * 240 * 2 = 24 down. Offsets that added up from step to step could drift past it.
        ASSERT_LE(std::abs(dx), 41.6) << "step " << step << ": offsets replace each other";
        ASSERT_LE(std::abs(dy), 24.0) << "step " << step;
        reachX = std::max(reachX, std::abs(dx));
        reachY = std::max(reachY, std::abs(dy));
    }
    EXPECT_GT(reachX, 30) << "the amplitude is used";
    EXPECT_GT(reachY, 17);
    EXPECT_EQ(calls, 0);
    // The 30 steps of the half second all belong to the shake; the step after them puts the view
    // back at its centre and calls back.
    runSteps(1);
    EXPECT_EQ(camera->flashSprite->x(), 416);
    EXPECT_EQ(camera->flashSprite->y(), 240);
    EXPECT_EQ(calls, 1);
    runSteps(5);
    EXPECT_EQ(calls, 1);

    // One axis only; and an unforced request while shaking changes nothing.
    for (const PxAxes axes : {PxAxes::X, PxAxes::Y}) {
        camera->shake(0.05, 0.5, {}, true, axes);
        // The other axis is checked after each step, since a single stray offset would be replaced
        // in the next one.
        for (int step = 0; step < 10; ++step) {
            runSteps(1);
            if (axes == PxAxes::X) {
                EXPECT_EQ(camera->flashSprite->y(), 240);
            } else {
                EXPECT_EQ(camera->flashSprite->x(), 416);
            }
        }
        camera->shake(0.5, 3, {}, false);
        // The intensity of 0.5 and the duration of 3 were not taken. After 10 steps about 0.5 -
        // 10/60 = 0.33 s of the old shake are left.
        EXPECT_EQ(camera->_fxShakeIntensity, 0.05);
        EXPECT_LT(camera->_fxShakeDuration, 0.5);
        // Returns the view to its centre, which the Y round needs for its check on x.
        camera->stopFX();
    }
}

}  // namespace

// Mouse-drag add-ons: which sprite a press goes to, click counting, throwing, dragging by the centre inside
// bounds, the spring, gravity set-up and the errors without the plugin; stepped as the game steps them
// (input, plugins, then the sprites).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/addons/display/PxExtendedSprite.hpp"
#include "engine/addons/plugin/PxMouseControl.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/input/mouse/PxMouseButton.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"

namespace {

using pxe::PxG;
using pxe::addons::display::PxExtendedSprite;
using pxe::addons::plugin::PxMouseControl;

// Drives mouse-enabled sprites through presses, moves and releases without a window, then reads
// the results from the sprites and from the static state of PxMouseControl. Each test makes its
// sprites through the fixture, switches one mouse feature on, places the mouse by hand and calls
// step(). A press or release only sets the button; a later step() carries it to the plugin and
// then to the sprites. Because the plugin and PxG keep static state, the fixture resets both
// around each test.
constexpr double STEP = 1.0 / 60;

// Owns the mouse and the sprites of one test. SetUp must install a plugin list and add
// PxMouseControl before a test calls an enable method, since those methods throw without the
// plugin.
struct ExtendedSpriteTest : ::testing::Test {
    void SetUp() override {
        PxG::resetStatics();
        PxMouseControl::clear();
        // The previous mouse position is static, so a value left by an earlier test could
        // otherwise count as movement here.
        PxMouseControl::_oldX = PxMouseControl::_oldY = 0;
        PxG::plugins = std::make_shared<pxe::system::frontEnds::PluginFrontEnd>();
        PxG::plugins->add(std::make_shared<PxMouseControl>());
        // PxG and the fixture share one mouse object, so what moveTo() and press() change is what
        // the engine code reads.
        PxG::mouse = mouse;
    }
    void TearDown() override {
        PxMouseControl::clear();
        PxG::resetStatics();
    }

    // A 20 x 20 sprite at (x, y).
    std::shared_ptr<PxExtendedSprite> sprite(double x, double y) {
        auto made = std::make_shared<PxExtendedSprite>(x, y);
        // No graphic is loaded, so the size is given by hand, for the body and for the frame
        // alike.
        made->width = made->height = 20;
        made->frameWidth = made->frameHeight = 20;
        // step() updates the sprites in this list, in creation order; a sprite made outside this
        // helper would not be stepped.
        sprites.push_back(made);
        return made;
    }
    // The main camera unscrolled: world and screen positions agree.
    void moveTo(std::int32_t x, std::int32_t y) {
        mouse->x = mouse->screenX = x;
        mouse->y = mouse->screenY = y;
    }
    // Runs whole game steps in a fixed order: the button state first, then the plugin that reads
    // it, then the sprites. The mouse position is not updated here, so it stays where moveTo() put
    // it.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            mouse->_leftButton->update();
            PxG::plugins->update(STEP);
            for (const auto& each : sprites) each->update(STEP);
        }
    }
    void press() { mouse->_leftButton->press(); }
    void release() { mouse->_leftButton->release(); }

    std::shared_ptr<pxe::input::mouse::PxMouse> mouse = std::make_shared<pxe::input::mouse::PxMouse>(nullptr);
    std::vector<std::shared_ptr<PxExtendedSprite>> sprites;
};

TEST_F(ExtendedSpriteTest, OfTwoSpritesUnderAPressTheLowerOneTakesItAndCountsItsClick) {
    for (const bool onRelease : {false, true}) {
        SCOPED_TRACE(onRelease ? "counted at release" : "counted at press");
        // Both rounds run in one fixture, so the first pair must go before the second is made, or
        // step() would go on updating it.
        sprites.clear();
        // "Lower" means further down the screen: y 110 against 100. The two overlap from (105,
        // 110) to (120, 120), and the press at (110, 115) falls inside both.
        const auto upper = sprite(100, 100), lower = sprite(105, 110);
        std::vector<std::string> log;
        for (const auto& each : sprites) {
            each->enableMouseClicks(onRelease);
            // The callback is stored in the sprite itself, so it captures a raw pointer; a shared
            // pointer would make the sprite keep itself alive.
            each->mousePressedCallback = [&log, expected = each.get()](PxExtendedSprite& pressed,
                                                                       std::int32_t mx, std::int32_t my) {
                log.push_back((&pressed == expected ? "pressed at " : "wrong sprite ") + std::to_string(mx) +
                              "," + std::to_string(my));
            };
        }
        moveTo(110, 115);
        press();
        step(2);
        EXPECT_EQ(PxMouseControl::clickTarget, lower);
        EXPECT_TRUE(lower->isPressed);
        EXPECT_FALSE(upper->isPressed);
        // The callback gets the offset inside the sprite: 110 - 105 and 115 - 110, so 5,5. One
        // entry after two steps shows that it runs once for a press and not again while the button
        // is held.
        EXPECT_EQ(log, (std::vector<std::string>{"pressed at 5,5"}));
        EXPECT_EQ(lower->get_clicks(), onRelease ? 0 : 1);
        release();
        step();
        // Both modes end at one click: the release adds the click when counting at release and
        // adds no second one when counting at press.
        EXPECT_EQ(lower->get_clicks(), 1);
        EXPECT_EQ(upper->get_clicks(), 0);
        EXPECT_FALSE(lower->isPressed);
        EXPECT_EQ(PxMouseControl::clickTarget, nullptr);
    }
}

TEST_F(ExtendedSpriteTest, AThrowGivesTheLastStepsMouseSpeedTimesTheFactor) {
    const auto thrown = sprite(100, 100);
    thrown->enableMouseThrow(10, 10);
    EXPECT_TRUE(thrown->clickable) << "a throw needs a press";
    moveTo(105, 105);
    press();
    step(3);
    // The move and the release fall in the same step. The mouse rested at 105 in the steps before,
    // so the last step's speed is 109 - 105 = 4, and 4 times the factor 10 gives 40.
    moveTo(109, 105);
    release();
    step();
    EXPECT_EQ(thrown->velocity->x, 40);
    EXPECT_EQ(thrown->velocity->y, 0);
}

TEST_F(ExtendedSpriteTest, ADragByTheCentreFollowsTheMouseInsideItsBounds) {
    const auto dragged = sprite(100, 100);
    // The bounds run from 90 to 190 on both axes. The sprite is 20 wide and high, so its own
    // position can go from 90 to 170.
    dragged->enableMouseDrag(true, false, 255, std::make_shared<pxe::math::PxRect>(90, 90, 100, 100));
    // The press is off centre on purpose. Kept as a grab offset of 3, it would put the first row
    // at x 147; dragging by the centre gives 150 - 10 = 140.
    moveTo(103, 104);
    press();
    step(3);
    EXPECT_TRUE(PxMouseControl::isDragging);
    EXPECT_EQ(PxMouseControl::dragTarget, dragged);
    // The first row lies inside the bounds. In the second, 300 - 10 = 290 is cut to 170 and 0 - 10
    // = -10 is raised to 90; the third swaps the axes.
    const struct {
        std::int32_t mouseX, mouseY;
        double x, y;
    } rows[] = {{150, 160, 140, 150}, {300, 0, 170, 90}, {0, 300, 90, 170}};
    for (const auto& row : rows) {
        moveTo(row.mouseX, row.mouseY);
        step();
        EXPECT_EQ(dragged->x, row.x) << row.mouseX << "," << row.mouseY;
        EXPECT_EQ(dragged->y, row.y) << row.mouseX << "," << row.mouseY;
    }
    release();
    step();
    EXPECT_FALSE(dragged->isDragged);
    EXPECT_FALSE(PxMouseControl::isDragging);
}

TEST_F(ExtendedSpriteTest, ClearDuringAPressForgetsItAndTheNextPressStartsAfresh) {
    const auto held = sprite(100, 100);
    held->enableMouseDrag();
    moveTo(105, 105);
    press();
    step(3);
    ASSERT_TRUE(held->isDragged);
    // Called between steps, so the two checks below see what clear() itself does to the held
    // sprite, before any update could change it.
    PxMouseControl::clear();
    EXPECT_FALSE(held->isPressed) << "released";
    EXPECT_FALSE(held->isDragged) << "the drag stopped";
    step();  // still pressed, but no target is held any more
    EXPECT_EQ(PxMouseControl::clickTarget, nullptr);
    // The button has to be let go and stepped once, so that the following press counts as a new
    // one and not as the old one still held.
    release();
    step();
    press();
    step(2);
    EXPECT_EQ(PxMouseControl::clickTarget, held);
}

TEST_F(ExtendedSpriteTest, ASpringOnPressedRestsUntilThePressThenPullsTowardTheMouse) {
    const auto pulled = sprite(100, 100);
    const auto spring = pulled->enableMouseSpring();
    // The mouse is far from the sprite with the button up. Any pull in these five steps would show
    // as a changed x or as a speed left in the spring.
    moveTo(200, 100);
    step(5);
    EXPECT_EQ(pulled->x, 100) << "not pressed: reset each step";
    EXPECT_EQ(spring->_vx, 0);

    moveTo(110, 110);
    press();
    step(2);  // pressed now: the first spring step
    // The distance is 110 - 100 = 10, and 10 * 0.1 * 0.95 moves the sprite by 0.95. Of the two
    // steps just one has pulled; a second pull would give another value.
    EXPECT_DOUBLE_EQ(pulled->x, 100 + 10 * 0.1 * 0.95);
    EXPECT_DOUBLE_EQ(pulled->y, 100 + 10 * 0.1 * 0.95);
    // The sprite now stands at 100.95, so the offset is 110 - 100.95 = 9.05, which floors to 9.
    EXPECT_EQ(pulled->get_mouseX(), 9) << "floor of the mouse's offset inside";
    // No step follows the move, so the offset is worked out at the call. It is -1 off the sprite
    // even while the button is still down.
    moveTo(0, 0);
    EXPECT_EQ(pulled->get_mouseX(), -1) << "not over the sprite";
    EXPECT_EQ(pulled->get_mouseY(), -1);
}

TEST_F(ExtendedSpriteTest, GravityOfZeroStaysOffButStillWritesTheAcceleration) {
    const auto falling = sprite(0, 0);
    // Starts from a nonzero acceleration, so the zeros below must come from setGravity().
    falling->acceleration->set(5, 5);
    falling->setGravity(0, 0);
    EXPECT_FALSE(falling->hasGravity);
    EXPECT_EQ(falling->acceleration->x, 0);
    EXPECT_EQ(falling->acceleration->y, 0);
    falling->setGravity(0, 300);
    falling->flipGravity();
    EXPECT_TRUE(falling->hasGravity);
    EXPECT_EQ(falling->acceleration->y, -300);
    EXPECT_EQ(falling->acceleration->x, 0);
}

TEST_F(ExtendedSpriteTest, EnablingWithoutThePluginThrowsAndChangesNothing) {
    // Takes out the plugin that SetUp added; the plugin list itself stays.
    PxG::plugins->removeType<PxMouseControl>();
    const auto plain = sprite(0, 0);
    const struct {
        std::function<void()> enable;
        const char* message;
    } rows[] = {
        {[&] { plain->enableMouseClicks(false); },
         "PxExtendedSprite.enableMouseClicks called but PxMouseControl plugin not activated"},
        {[&] { plain->enableMouseDrag(); },
         "PxExtendedSprite.enableMouseDrag called but PxMouseControl plugin not activated"},
        {[&] { plain->enableMouseThrow(1, 1); },
         "PxExtendedSprite.enableMouseThrow called but PxMouseControl plugin not activated"},
        {[&] { plain->enableMouseSpring(); },
         "PxExtendedSprite.enableMouseSpring called but PxMouseControl plugin not activated"},
    };
    for (const auto& row : rows) {
        // Caught by hand because the message is compared too. ADD_FAILURE does not stop the test,
        // so the remaining rows still run.
        try {
            row.enable();
            ADD_FAILURE() << "no error for: " << row.message;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
    // The four calls share one sprite, so a flag set by any of them before its throw would show
    // here.
    EXPECT_FALSE(plain->clickable || plain->draggable || plain->throwable || plain->hasMouseSpring);
    EXPECT_EQ(plain->mouseSpring, nullptr);
}

}  // namespace

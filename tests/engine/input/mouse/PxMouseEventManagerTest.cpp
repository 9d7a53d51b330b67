// PxMouseEventManager on a running game: which registered objects get over, out, down and up, in which
// order, with mouseChildren, invisible objects, several buttons, reordering, state switches and removal
// from inside a callback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/PxState.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/input/mouse/PxMouseEventManager.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using pxe::PxG;
using pxe::PxObject;
using pxe::input::mouse::PxMouseEventManager;

// Runs a game with one state and collects callbacks as text, so that a whole step can be compared
// in one expectation. Boxes are registered only after the game has its state, since a state switch
// empties the registry.
struct MouseEventsTest : harness::GameTest {
    std::shared_ptr<pxe::PxState> state = std::make_shared<pxe::PxState>();
    std::vector<std::string> calls;

    void SetUp() override {
        GameTest::SetUp();
        start(harness::given(state));
        runSteps(1);
    }
    // A 20 x 20 box at (x, y), added to the state.
    std::shared_ptr<PxObject> box(double x, double y) {
        auto object = std::make_shared<PxObject>(x, y, 20, 20);
        state->add(object);
        return object;
    }
    // Registers object under name with every callback writing "name.kind".
    void watch(const std::shared_ptr<PxObject>& object, const std::string& name, bool mouseChildren = false,
               std::vector<std::int32_t> buttons = {-1}) {
        // The callbacks outlive this call inside the manager, so name and kind are captured by
        // value; a reference to name would dangle.
        const auto note = [this, name](const char* kind) {
            return
                [this, name, kind](const std::shared_ptr<PxObject>&) { calls.push_back(name + "." + kind); };
        };
        PxMouseEventManager::add(object, note("down"), note("up"), note("over"), note("out"), mouseChildren,
                                 true, true, std::move(buttons));
    }
    // Window pixels of a world point of the default camera (zoom 2, no scroll).
    kit::Point window(double x, double y) const {
        // The camera doubles a world distance and the scale mode then stretches it to the window:
        // world 25 is game pixel 50, and 50 times the scale is the window pixel.
        const auto& scale = *PxG::get_scaleMode()->scale;
        return {x * 2 * scale.x, y * 2 * scale.y};
    }
    // The stage only takes the mouse event here; the manager's callbacks run in the next step.
    void moveTo(double x, double y) {
        const auto at = window(x, y);
        stage->mouseMove(at.x, at.y);
    }
    void click(double x, double y, kit::MouseButton button = kit::MouseButton::LEFT) {
        const auto at = window(x, y);
        stage->mouseDown(at.x, at.y, button);
    }
    void release(double x, double y, kit::MouseButton button = kit::MouseButton::LEFT) {
        const auto at = window(x, y);
        stage->mouseUp(at.x, at.y, button);
    }
    // The calls of the next step.
    std::vector<std::string> step() {
        // Emptied before the step, so each expectation covers the calls of that one step and none
        // from earlier ones.
        calls.clear();
        runSteps(1);
        return calls;
    }
    using Calls = std::vector<std::string>;
};

// The boxes span 10 to 30 and 20 to 40 on both axes, so (25, 25) lies in both. The one registered
// last, b, is in front and hides a from the mouse, whatever the drawing order.
TEST_F(MouseEventsTest, OnlyTheLaterOfTwoOverlappingObjectsHearsTheMouseUnlessItPassesItOn) {
    // Drawn in the order b, a; registered in the order a, b.
    const auto b = box(20, 20);
    const auto a = box(10, 10);
    watch(a, "a");
    watch(b, "b");
    moveTo(25, 25);
    EXPECT_EQ(step(), (Calls{"b.over"}));
    // Stops the test if the window point is wrong, since the expectations below would then say
    // nothing about the overlap.
    ASSERT_EQ(PxG::mouse->x, 25) << "the window point chosen is the world point";
    click(25, 25);
    EXPECT_EQ(step(), (Calls{"b.down"}));
    release(25, 25);
    EXPECT_EQ(step(), (Calls{"b.up"}));

    // With mouseChildren set, b still gets its own calls but no longer keeps the mouse from the
    // objects behind it.
    PxMouseEventManager::setObjectMouseChildren(b, true);
    EXPECT_TRUE(PxMouseEventManager::isObjectMouseChildren(b));
    click(25, 25);
    // b was already under the mouse, so only a gets an over. The downs follow from front to back.
    EXPECT_EQ(step(), (Calls{"a.over", "b.down", "a.down"})) << "all overs first, the front first";

    // After reorder the one drawn on top, a, comes first.
    PxMouseEventManager::setObjectMouseChildren(b, false);
    // Reordering puts a in front, and a does not pass the mouse on. So b gets an out and no up,
    // although the button was pressed over it, and the out comes before a's up.
    PxMouseEventManager::reorder();
    release(25, 25);
    EXPECT_EQ(step(), (Calls{"b.out", "a.up"}));
}

// The boxes lie 80 apart and the mouse jumps between them in one step, so one object's over and
// the other's out fall together. Code that shares state between the two callbacks must expect the
// new object first.
TEST_F(MouseEventsTest, MovingStraightOntoAnotherObjectCallsItsOverBeforeTheOldOnesOut) {
    const auto a = box(0, 40);
    const auto b = box(100, 40);
    watch(a, "a");
    watch(b, "b");
    moveTo(10, 50);
    EXPECT_EQ(step(), (Calls{"a.over"}));
    moveTo(110, 50);
    EXPECT_EQ(step(), (Calls{"b.over", "a.out"}));
    EXPECT_EQ(step(), (Calls{})) << "still over b: nothing new";

    // The mouse does not move here; hiding the object is enough to end the hover at the next step.
    b->visible = false;
    EXPECT_EQ(step(), (Calls{"b.out"})) << "invisible: out, though its box is under the mouse";
    EXPECT_EQ(step(), (Calls{})) << "and no longer tested";
}

TEST_F(MouseEventsTest, EveryListedButtonJustPressedCallsDownOnce) {
    const auto a = box(10, 10);
    // In this list -1 is left and -3 is right. Each listed button is checked on its own, so two
    // pressed in the same step call down twice, with nothing to tell the calls apart.
    watch(a, "a", false, {-1, -3, -2, 7});
    moveTo(15, 15);
    // Uses up the over call, so that the next step holds only the downs.
    step();
    click(15, 15);
    click(15, 15, kit::MouseButton::RIGHT);
    EXPECT_EQ(step(), (Calls{"a.down", "a.down"})) << "left and right; the unknown 7 is passed over";
    EXPECT_EQ(step(), (Calls{})) << "held is not just pressed";
    // Only the right button goes up. The left one stays held and does not hold back the up call.
    release(15, 15, kit::MouseButton::RIGHT);
    EXPECT_EQ(step(), (Calls{"a.up"}));
}

// The mouse rests on the object when the state changes, so an out would be the natural next call.
// The registry is emptied without it, and code that undoes a hover in its out callback must not
// count on it here.
TEST_F(MouseEventsTest, AStateSwitchEmptiesTheRegistryWithoutOutCalls) {
    const auto a = box(10, 10);
    watch(a, "a");
    moveTo(15, 15);
    EXPECT_EQ(step(), (Calls{"a.over"}));
    PxG::switchState(std::make_shared<pxe::PxState>());
    EXPECT_EQ(step(), (Calls{}));
    EXPECT_TRUE(PxMouseEventManager::_registeredObjects->empty());
    EXPECT_TRUE(PxMouseEventManager::_mouseOverObjects->empty());
    // This query answers false for an object that is no longer registered instead of throwing.
    EXPECT_FALSE(PxMouseEventManager::isObjectMouseEnabled(a));
}

// Both boxes cover the same place. b is registered later and so is in front, its over runs first,
// and its mouseChildren lets the mouse through to a.
TEST_F(MouseEventsTest, RegistrationsRemovedByACallbackGetNoMoreCallsInThatStep) {
    const auto a = box(10, 10);
    const auto b = box(10, 10);
    watch(a, "a", true);
    // Only the over callback is given. The empty down callback is passed over when the click
    // arrives, so a registration may leave out what it does not need.
    PxMouseEventManager::add(
        b, {}, {},
        [this, a](const std::shared_ptr<PxObject>&) {
            calls.push_back("b.over");
            PxMouseEventManager::remove(a);
        },
        {}, true);
    moveTo(15, 15);
    // Move and press both wait for the same step, so when b's callback removes a, two calls to a
    // are still due. Neither may be made.
    click(15, 15);
    EXPECT_EQ(step(), (Calls{"b.over"})) << "a was due for over and down";
    EXPECT_EQ(PxMouseEventManager::getRegister(a), nullptr);
}

TEST_F(MouseEventsTest, SettersIgnoreUnregisteredObjectsAndOneQueryReportsThem) {
    const auto stranger = box(0, 0);
    // Nothing has been registered in this test, so the manager is set up directly.
    PxMouseEventManager::init();
    // The setters neither fail nor register the object as a side effect, as the null register
    // below shows.
    PxMouseEventManager::setObjectMouseEnabled(stranger, true);
    PxMouseEventManager::setMouseDownCallback(stranger, [](const std::shared_ptr<PxObject>&) {});
    EXPECT_EQ(PxMouseEventManager::getRegister(stranger), nullptr);
    EXPECT_FALSE(PxMouseEventManager::isObjectMouseEnabled(stranger));
    try {
        // Unlike isObjectMouseEnabled, which answers false, this query throws for an unregistered
        // object, so a caller must know that the object is registered.
        PxMouseEventManager::isObjectMouseChildren(stranger);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "PxMouseEventManager , isObjectMouseChildren() : object not found");
    }

    // A disabled object is not tested; one plugin however often init runs.
    const auto a = box(10, 10);
    watch(a, "a");
    PxMouseEventManager::setObjectMouseEnabled(a, false);
    // A second init must not add a second manager to the plugin list: two of them would work
    // through the registrations twice per step.
    PxMouseEventManager::init();
    int managers = 0;
    for (const auto& plugin : PxG::plugins->list)
        managers += std::dynamic_pointer_cast<PxMouseEventManager>(plugin) != nullptr;
    EXPECT_EQ(managers, 1);
    moveTo(15, 15);
    EXPECT_EQ(step(), (Calls{}));
    // The mouse has not moved since the disabled step. Enabling the object is enough for its over
    // to come at the next step.
    PxMouseEventManager::setObjectMouseEnabled(a, true);
    EXPECT_EQ(step(), (Calls{"a.over"}));
}

}  // namespace

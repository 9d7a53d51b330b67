// PxFlicker: toggles and the end visibility, loop counts, restarts with and without force, stopping, the
// step-time interval, endless flickers, callbacks, and objects released or destroyed while they blink.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PluginFixture.hpp"
#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/effects/PxFlicker.hpp"

namespace {

using pxe::PxObject;
using pxe::effects::PxFlicker;

// Seconds per toggle, and also the length of one step in most of these tests, so one step makes
// one toggle. A flicker of 1 s has 1 / 0.04 = 25 of them.
constexpr double TICK = 0.04;

// Bindings are kept in static members of PxFlicker and would outlast a test. TearDown therefore
// stops the object's flicker while the engine is still up; for an object that does not flicker
// this does nothing.
struct FlickerTest : plugintest::PluginTest {
    void TearDown() override {
        PxFlicker::stopFlickering(object);
        PluginTest::TearDown();
    }
    std::shared_ptr<PxObject> object = std::make_shared<PxObject>();
};

TEST_F(FlickerTest, ByDefaultTogglesTwentyFiveTimesThenShowsTheObject) {
    std::vector<std::string> calls;
    const auto running = PxFlicker::flicker(
        object, 1, TICK, true, true, [&](PxFlicker&) { calls.push_back("done"); },
        [&](PxFlicker&) { calls.push_back(object->visible ? "shown" : "hidden"); });
    // Read after the start, when this flicker has already left the pool, so its return shows as
    // exactly one more.
    const int pooled = PxFlicker::_pool.length();
    EXPECT_TRUE(object->visible) << "the start does not toggle";
    EXPECT_EQ(running->timer->loops, 25);
    // The first 24 toggles alternate: hidden after odd ones, shown after even ones.
    for (int k = 1; k < 25; ++k) {
        step(1, TICK);
        ASSERT_EQ(object->visible, k % 2 == 0) << "after toggle " << k;
    }
    EXPECT_TRUE(PxFlicker::isFlickering(object));
    // Toggle 25 is odd and hides the object, but the flicker ends here and its end visibility,
    // true, is applied on top.
    step(1, TICK);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(PxFlicker::isFlickering(object));
    EXPECT_EQ(PxFlicker::_pool.length(), pooled + 1) << "back in the pool";
    // 25 progress calls and one completion call. The entry at index 24 belongs to toggle 25 and
    // still sees the toggled state, before the end visibility is set.
    ASSERT_EQ(calls.size(), 26u);
    EXPECT_EQ(calls[24], "hidden") << "the last toggle's progress comes before the end";
    EXPECT_EQ(calls[25], "done");
}

TEST_F(FlickerTest, LoopsAreTheTruncatedQuotientAndTheEndVisibilityIsApplied) {
    // In doubles 0.3 / 0.1 is 2.9999999999999996, which truncates to 2. In the last row four
    // toggles would leave the object shown, so only the end visibility can explain that it is
    // hidden.
    const struct {
        const char* name;
        double duration, interval;
        bool endVisibility;
        std::int32_t loops;
    } rows[] = {
        {"the weapon: 0.2 s at 0.04 s, ending invisible", 0.2, 0.04, false, 5},
        {"0.3 s at 0.1 s is just under 3", 0.3, 0.1, true, 2},
        {"1 s at 0.25 s, ending invisible", 1, 0.25, false, 4},
    };
    for (const auto& row : rows) {
        const auto running = PxFlicker::flicker(object, row.duration, row.interval, row.endVisibility);
        EXPECT_EQ(running->timer->loops, row.loops) << row.name;
        step(row.loops, row.interval);
        EXPECT_FALSE(PxFlicker::isFlickering(object)) << row.name;
        EXPECT_EQ(object->visible, row.endVisibility) << row.name;
        // Rows that end invisible would otherwise hand a hidden object to the next one.
        object->set_visible(true);
    }
}

TEST_F(FlickerTest, ASecondFlickerRestartsOnlyWhenForced) {
    int firstDone = 0;
    const auto first = PxFlicker::flicker(object, 1, TICK, false, true, [&](PxFlicker&) { ++firstDone; });
    // Held on its own so that the timer can still be examined after the forced restart.
    const auto firstTimer = first->timer;
    step(1, TICK);
    EXPECT_FALSE(object->visible);

    // Without force the running flicker is returned as it is, and the new duration, interval and
    // end visibility are ignored.
    EXPECT_EQ(PxFlicker::flicker(object, 0.2, 0.1, true, false), first) << "kept, unchanged";
    EXPECT_DOUBLE_EQ(first->duration, 1);

    bool seenVisible = false;
    // The progress callback sets the flag once it finds the object hidden, which shows that the
    // second flicker really toggles.
    const auto second = PxFlicker::flicker(object, 0.2, TICK, true, true, nullptr, [&](PxFlicker&) {
        seenVisible = seenVisible || !object->visible;
    });
    EXPECT_TRUE(firstTimer->finished) << "the first timer is cancelled";
    EXPECT_TRUE(object->visible) << "and the object shown";
    // 0.2 / 0.04 is five toggles, the whole second flicker. The first one's completion callback
    // must stay silent, as it was cancelled and not finished.
    step(5, TICK);
    EXPECT_FALSE(PxFlicker::isFlickering(object));
    EXPECT_EQ(firstDone, 0);
    EXPECT_TRUE(seenVisible);
}

TEST_F(FlickerTest, StoppingShowsTheObjectWithoutTheCompletionCallback) {
    int done = 0;
    PxFlicker::flicker(object, 1, TICK, false, true, [&](PxFlicker&) { ++done; });
    step(1, TICK);
    PxFlicker::stopFlickering(object);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(PxFlicker::isFlickering(object));
    // 30 ticks are 1.2 s, longer than the stopped flicker would have lasted, so a timer left
    // running would have called back by now.
    step(30, TICK);
    EXPECT_EQ(done, 0);
    PxFlicker::stopFlickering(std::make_shared<PxObject>());  // not flickering: nothing happens
}

TEST_F(FlickerTest, ShortDurationsRunUntilStoppedAndAnIntervalOfZeroIsTheStepTime) {
    // A duration too short for one whole interval behaves like 0 and has no end: after 100 ticks
    // both still blink.
    for (const double duration : {0.0, 0.02}) {
        PxFlicker::flicker(object, duration);
        step(100, TICK);
        EXPECT_TRUE(PxFlicker::isFlickering(object)) << duration;
        PxFlicker::stopFlickering(object);
    }
    // Set by hand, because this is the value a zero or negative interval falls back to.
    pxe::PxG::elapsed = 1.0 / 60;
    for (const double interval : {0.0, -1.0})
        EXPECT_DOUBLE_EQ(PxFlicker::flicker(object, 1, interval)->interval, 1.0 / 60) << interval;
}

TEST_F(FlickerTest, ACompletionCallbackMayFlickerTheObjectAgain) {
    int rounds = 0;
    // The callback captures itself by reference so that it can pass itself on, and must therefore
    // outlive both rounds. The counter limits it to one restart.
    PxFlicker::Callback again = [&](PxFlicker&) {
        if (++rounds < 2) PxFlicker::flicker(object, 0.08, TICK, true, true, again);
    };
    PxFlicker::flicker(object, 0.08, TICK, true, true, again);
    // 0.08 / 0.04 is two toggles, so the first round ends here and the second starts inside its
    // completion callback. The old binding has to be removed before that call; removed afterwards,
    // it would take the new flicker's binding with it.
    step(2, TICK);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(PxFlicker::isFlickering(object)) << "the new flicker keeps its binding";
    step(1, TICK);
    EXPECT_FALSE(object->visible) << "and runs";
    step(1, TICK);
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(PxFlicker::isFlickering(object));
}

TEST_F(FlickerTest, AnObjectDestroyedOrReleasedWhileItBlinksIsSafe) {
    // Destroyed but still held: it blinks to the end as an empty object.
    int done = 0;
    PxFlicker::flicker(object, 0.08, TICK, false, true, [&](PxFlicker&) { ++done; });
    step(1, TICK);
    object->destroy();
    step(1, TICK);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(PxFlicker::isFlickering(object));

    // Released: the next toggle ends the flicker quietly and gives it back.
    const auto bound = PxFlicker::_boundObjects.size();
    auto shortLived = std::make_shared<PxObject>();
    int calls = 0;
    PxFlicker::flicker(
        shortLived, 1, TICK, true, true, [&](PxFlicker&) { ++calls; }, [&](PxFlicker&) { ++calls; });
    const std::weak_ptr<PxObject> watch = shortLived;
    shortLived = nullptr;
    EXPECT_TRUE(watch.expired()) << "the flicker does not keep its object alive";
    const int pooled = PxFlicker::_pool.length();
    // The first of these ticks finds the object gone. Neither callback runs, the binding is
    // removed and the flicker returns to the pool.
    step(30, TICK);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PxFlicker::_boundObjects.size(), bound);
    EXPECT_EQ(PxFlicker::_pool.length(), pooled + 1);
}

TEST_F(FlickerTest, AFlickerCutOffByAStateSwitchStaysUntilStoppedOrItsObjectIsGone) {
    PxFlicker::flicker(object);
    auto other = std::make_shared<PxObject>();
    PxFlicker::flicker(other);
    // The switch cuts the flickers off from their timers' ticks, so they neither toggle nor
    // finish, but their bindings stay.
    switchState();
    step(60, TICK);
    EXPECT_TRUE(PxFlicker::isFlickering(object)) << "never completes";
    PxFlicker::stopFlickering(object);
    EXPECT_FALSE(PxFlicker::isFlickering(object));
    EXPECT_TRUE(object->visible);

    other = nullptr;
    // A new object may be given the memory address of the one just released, so a look-up that
    // trusted the address alone could mistake one for the other.
    const auto fresh = std::make_shared<PxObject>();
    EXPECT_FALSE(PxFlicker::isFlickering(fresh)) << "a new object is never taken for a released one";
    // Starting a flicker also clears out bindings whose objects are gone, which leaves only the
    // one just made.
    PxFlicker::flicker(fresh);
    EXPECT_EQ(PxFlicker::_boundObjects.size(), 1u) << "the released object's entry is gone";
    // TearDown stops only the fixture's own object, so this one is stopped here.
    PxFlicker::stopFlickering(fresh);
}

}  // namespace

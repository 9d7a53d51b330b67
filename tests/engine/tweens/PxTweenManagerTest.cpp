// PxTweenManager: timers before tweens, tweens made during the pass, removal order, completeAll, what a
// state switch does, and the managers the game's loop installs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PluginFixture.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/tweens/misc/NumTween.hpp"
#include "engine/util/PxTimer.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using plugintest::STEP;
using pxe::tweens::PxTween;
using pxe::tweens::PxTweenManager;
using pxe::util::PxTimer;
using Tweens = std::vector<std::shared_ptr<PxTween>>;

// Drives the tween manager step by step and reads the order of events from the log that callbacks
// write to. Most of the rules tested follow from how the manager walks its list: new tweens go to
// the end, a removed tween's place is taken by the last one, and completions are handled after the
// updates of the pass. Further tests cover the state switch that empties the list. The final test
// leaves the plugin fixture for the game's own loop and reads the harness journal instead.
struct TweenManagerTest : plugintest::PluginTest {
    // A number tween of duration seconds whose updates write name into the log.
    std::shared_ptr<PxTween> named(const std::string& name, double duration = 1,
                                   std::int32_t type = PxTween::ONESHOT) {
        // The name is captured by value because the callback outlives this call, while the log is
        // reached through the fixture, which has to outlive the tween.
        return PxTween::num(0, 1, duration,
                            {.type = type, .onUpdate = [this, name](PxTween&) { log.push_back(name); }});
    }
};

TEST_F(TweenManagerTest, EveryTimerCallbackOfAStepComesBeforeAnyTweenUpdate) {
    // Made before the timers, so creation order cannot explain the timers coming first in the log.
    // Half a step lets both timers run out within the single step below.
    named("tween");
    for (const char* name : {"timer1", "timer2"})
        std::make_shared<PxTimer>()->start(
            STEP / 2, [this, name](PxTimer&) { log.push_back(name); }, 0);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"timer1", "timer2", "tween"}));
}

TEST_F(TweenManagerTest, TweensMadeInOnStartMoveInTheSamePassThoseMadeInOnCompleteInTheNext) {
    // The first pass walks a list that grows: the tween made in onStart is appended ahead of the
    // walk and still reached. The one made in onComplete arrives after the updates are over, so it
    // logs nothing until the second step.
    PxTween::num(0, 1, 1, {.onStart = [this](PxTween&) { named("fromStart"); }});
    PxTween::num(0, 1, STEP / 2, {.onComplete = [this](PxTween&) { named("fromComplete"); }});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"fromStart"}));
    step();
    // The completed tween's place went to the last listed tween, the one made in its onComplete.
    EXPECT_EQ(log, (std::vector<std::string>{"fromStart", "fromComplete", "fromStart"}));
}

TEST_F(TweenManagerTest, RemovalPutsTheLastTweenInThePlace) {
    const auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    EXPECT_EQ(tweens->remove(b), b);
    // From a, b, c, d the removal of b moves d into second place and shortens the list, so order
    // is not kept.
    EXPECT_EQ(tweens->_tweens, (Tweens{a, d, c}));
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->manager.expired()) << "destroyed by default";
    tweens->remove(c, false);
    EXPECT_FALSE(c->manager.expired()) << "kept when asked";
    // A null tween is answered with null by both calls and leaves the list as it was.
    EXPECT_EQ(tweens->remove(std::shared_ptr<PxTween>()), nullptr);
    EXPECT_EQ(tweens->add(std::shared_ptr<PxTween>()), nullptr);
    EXPECT_EQ(tweens->_tweens, (Tweens{a, d}));
}

TEST_F(TweenManagerTest, ATweenMovedIntoAPassedPlaceWaitsForTheNextPass) {
    const auto a = named("a");
    // The callback is replaced on a tween that is already listed. Cancelling here shortens the
    // list in the middle of the walk, which then goes on with the third place, c.
    named("b")->onUpdate = [this](PxTween& self) {
        log.push_back("b");
        self.cancel();
    };
    named("c");
    const auto d = named("d");
    step();
    // b's place (passed) takes d, which is not updated in this pass.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tweens->_tweens.size(), 3u);
    log.clear();
    // The second pass follows the new list order, so d now runs before c.
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "d", "c"}));
}

TEST_F(TweenManagerTest, InactiveTweensAreSkipped) {
    // Two ways to be listed but inactive: a PERSIST tween that has ended, and a tween of zero
    // duration.
    const auto persist = named("persist", STEP / 2, PxTween::PERSIST);
    const auto zero = named("zero", 0);
    step();
    EXPECT_FALSE(persist->active);
    EXPECT_EQ(persist->executions, 1);
    log.clear();
    step(3);
    EXPECT_TRUE(log.empty());
    // Three more steps have not completed the ended tween again.
    EXPECT_EQ(persist->executions, 1);
    EXPECT_EQ(tweens->_tweens, (Tweens{persist, zero}));
}

TEST_F(TweenManagerTest, CompleteAllEndsTheTweensThatDoNotRepeatAtTheNextPass) {
    std::vector<std::shared_ptr<PxTween>> repeating;
    for (const auto type : {PxTween::LOOPING, PxTween::PINGPONG, PxTween::LOOPING | PxTween::BACKWARD,
                            PxTween::PINGPONG | PxTween::BACKWARD})
        repeating.push_back(PxTween::num(0, 1, 10, {.type = type}));
    int completed = 0;
    const auto oneShot = PxTween::num(0, 1, 10, {.onComplete = [&](PxTween&) { ++completed; }});
    const auto persist = PxTween::num(0, 1, 10, {.type = PxTween::PERSIST | PxTween::BACKWARD});
    step();
    // The non-repeating tweens get their end scale at once, 1 forward and 0 backward. The callback
    // and the removal from the list come with the next pass.
    tweens->completeAll();
    EXPECT_EQ(oneShot->scale, 1);
    EXPECT_EQ(persist->scale, 0);
    EXPECT_EQ(completed, 0) << "completion waits for the pass";
    for (const auto& tween : repeating) EXPECT_FALSE(tween->finished);
    step();
    EXPECT_EQ(completed, 1);
    // Four repeating tweens and the PERSIST one remain of six.
    EXPECT_EQ(tweens->_tweens.size(), 5u) << "the one-shot has gone";
    for (const auto& tween : repeating)
        EXPECT_NEAR(tween->get_percent(), 2 * STEP / 10, 1e-12) << "moving on as usual";
}

TEST_F(TweenManagerTest, AStateSwitchDestroysEveryTweenWithoutACallback) {
    bool called = false;
    const auto noted = [&](PxTween&) { called = true; };
    const auto persist = PxTween::num(0, 1, STEP / 2, {.type = PxTween::PERSIST, .onComplete = noted});
    step();
    // The PERSIST tween has just completed and set the flag. Clearing it here means that a later
    // true can come only from after this point.
    called = false;
    // Made after the step, so the switch meets one ended tween and one that is still running.
    const auto looping =
        PxTween::num(0, 1, 1, {.type = PxTween::LOOPING, .onUpdate = noted, .onComplete = noted});
    switchState();
    EXPECT_TRUE(tweens->_tweens.empty());
    for (const auto& tween : {persist, looping}) {
        EXPECT_FALSE(tween->active);
        EXPECT_TRUE(tween->manager.expired());
        EXPECT_FALSE(tween->onComplete);
    }
    // Sixty steps are about the length of the looping tween, time enough for a callback that had
    // survived to show itself.
    step(60);
    EXPECT_FALSE(called);
}

TEST_F(TweenManagerTest, ADestroyedManagerNoLongerListensForStateSwitches) {
    named("a");
    // Destroying the manager leaves its list alone. The tween still being there after the switch
    // shows that the manager no longer reacts to it.
    tweens->destroy();
    switchState();
    EXPECT_EQ(tweens->_tweens.size(), 1u);
    EXPECT_FALSE(tweens->exists);
}

using harness::GameTest;

// The game's own loop: the managers it installs run before the state, and a switch empties them.
TEST_F(GameTest, TheLoopRunsTimersThenTweensBeforeTheStateAndASwitchDropsThem) {
    start(harness::make("first"));
    runSteps(1);
    // ASSERT stops the test here on null, as both managers are dereferenced further down.
    ASSERT_NE(PxTimer::globalManager, nullptr);
    ASSERT_NE(PxTween::globalManager, nullptr);
    EXPECT_EQ(pxe::PxG::plugins->list, (std::vector<pxe::system::frontEnds::PluginFrontEnd::Plugin>{
                                           PxTimer::globalManager, PxTween::globalManager}));
    std::make_shared<PxTimer>()->start(
        0.5, [](PxTimer&) { harness::journal.add("timer"); }, 0);
    // Ten seconds keeps this tween running through both runs of steps, so its silence after the
    // switch cannot come from having ended.
    PxTween::num(0, 1, 10, {.onUpdate = [](PxTween&) { harness::journal.add("tween"); }});
    std::size_t from = mark();
    runSteps(31);
    const std::string seen = harness::journal.since(from);
    // The three entries must be adjacent, which takes a step in which the timer fires. The 31
    // steps are there to reach the half second.
    EXPECT_NE(seen.find("timer tween first.update"), std::string::npos) << seen;

    pxe::PxG::switchState(std::make_shared<harness::SpyState>("second"));
    // The mark is set after the switch is requested but before the steps that carry it out, so
    // even one late entry from the old callbacks would be seen.
    from = mark();
    runSteps(40);
    EXPECT_TRUE(PxTimer::globalManager->_timers.empty());
    EXPECT_TRUE(PxTween::globalManager->_tweens.empty());
    const std::string after = harness::journal.since(from);
    EXPECT_EQ(after.find("timer"), std::string::npos) << after;
    EXPECT_EQ(after.find("tween"), std::string::npos) << after;
}

}  // namespace

// PxTween: type normalisation and what each type does at the end of a run, the callbacks of an update,
// delays, ping-pong direction, cancelling from a callback, chains and zero durations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PluginFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/tweens/misc/NumTween.hpp"
#include "engine/tweens/misc/VarTween.hpp"

namespace {

using plugintest::STEP;
using pxe::tweens::PxEase;
using pxe::tweens::PxTween;
using pxe::tweens::TweenOptions;

// Follows single tweens through their life: the stored type, the run, the end of the run and what
// comes after it. Callbacks built by logging write to the fixture's log, and the tests compare
// that log or the tween's own fields after steps of chosen length. Steps of 0.25 or 0.5 s are
// exact in binary, so those tests can compare doubles for equality, while steps of 1/60 s add up
// with rounding and shift some events by one step. Later tests cover cancelling and destroying
// from inside a callback, restarts, delays and chains.
struct TweenTest : plugintest::PluginTest {
    bool listed(const std::shared_ptr<PxTween>& tween) const {
        for (const auto& entry : tweens->_tweens)
            if (entry == tween) return true;
        return false;
    }
    // Options whose callbacks write "<name>.start", "<name>.update" and "<name>.complete" into the log.
    TweenOptions logging(const std::string& name, TweenOptions options = {}) {
        // Replaces these three callbacks even if the caller had set them; type, ease, delays and
        // the other options pass through.
        options.onStart = [this, name](PxTween&) { log.push_back(name + ".start"); };
        options.onUpdate = [this, name](PxTween&) { log.push_back(name + ".update"); };
        options.onComplete = [this, name](PxTween&) { log.push_back(name + ".complete"); };
        return options;
    }
};

TEST_F(TweenTest, TypesAreNormalisedAndDecideWhatARunsEndDoes) {
    // A type of 0 is stored as ONESHOT, and BACKWARD alone gains PERSIST, so it stays listed after
    // its run. Backward tweens end at scale 0 instead of 1.
    const struct {
        std::int32_t type;
        std::int32_t stored;
        bool backward;
        double halfway;
        double end;
        bool listedAfter;
    } rows[] = {
        {0, PxTween::ONESHOT, false, 0.5, 1, false},
        {PxTween::BACKWARD, PxTween::PERSIST | PxTween::BACKWARD, true, 0.5, 0, true},
        {PxTween::ONESHOT | PxTween::BACKWARD, 24, true, 0.5, 0, false},
        {PxTween::PERSIST, PxTween::PERSIST, false, 0.5, 1, true},
    };
    for (const auto& row : rows) {
        const auto tween = PxTween::num(0, 1, 1, {.type = row.type});
        EXPECT_EQ(tween->type, row.stored) << row.type;
        EXPECT_EQ(tween->backward, row.backward) << row.type;
        // Two steps of 0.25 s reach half of the one-second run, and the next two reach its end
        // exactly.
        step(2, 0.25);
        EXPECT_EQ(tween->scale, row.halfway) << row.type;
        step(2, 0.25);
        EXPECT_EQ(tween->scale, row.end) << row.type;
        EXPECT_EQ(tween->executions, 1) << row.type;
        EXPECT_EQ(listed(tween), row.listedAfter) << row.type;
        EXPECT_FALSE(tween->active) << row.type;
        EXPECT_EQ(tween->manager.expired(), !row.listedAfter) << "a one-shot is destroyed, " << row.type;
        step(4, 0.25);
        EXPECT_EQ(tween->executions, 1) << "an ended tween is not updated again, " << row.type;
        // PERSIST tweens stay listed, so the list is emptied before the next row.
        tweens->clear();
    }
}

TEST_F(TweenTest, TwoTypeBitsAtOnceCompleteAgainOnEveryUpdate) {
    const auto tween = PxTween::num(0, 1, 0.5, logging("t", {.type = PxTween::LOOPING | PxTween::PINGPONG}));
    // The 0.5 s run ends in the second step and completes again in the third, which makes two
    // executions. The tween stays both active and finished.
    step(3, 0.25);
    EXPECT_EQ(tween->executions, 2);
    EXPECT_TRUE(tween->active);
    EXPECT_TRUE(tween->finished);
}

TEST_F(TweenTest, AnUpdateCallsOnStartWhenPastTheDelayAndOnUpdateUnlessItCompletes) {
    const auto tween = PxTween::num(0, 1, 1, logging("t", {.ease = PxEase::expoOut}));
    std::vector<double> values;
    // Stands in for the tween's own function and records one value for each step, so index 1
    // belongs to the first step of 0.5 s.
    tween->_tweenFunction = [&](double value) { values.push_back(value); };
    // A step of no length leaves the elapsed time equal to the delay of 0. The update still
    // happens, but onStart needs the time to be past the delay.
    step(1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"t.update"})) << "at exactly the delay: no onStart yet";
    step(1, 0.5);
    step(1, 0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"t.update", "t.start", "t.update", "t.complete"}));
    EXPECT_EQ(values.back(), 1) << "the exact end value, though expoOut(1) is 1 - 2^-10";
    EXPECT_NEAR(values[1], PxEase::expoOut(0.5), 1e-15);
}

TEST_F(TweenTest, CompletionsFollowTheUpdatesOfEveryListedTween) {
    PxTween::num(0, 1, 0.5, logging("a"));
    PxTween::num(0, 1, 1, logging("b"));
    // In the second step a reaches its end. Although it is first in the list, its completion is
    // logged after b's update, and it gets no onUpdate of its own in that step.
    step(2, 0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update", "b.start", "b.update", "b.update",
                                             "a.complete"}));
}

TEST_F(TweenTest, ALoopingTweenWaitsItsLoopDelayBeforeTheNextOnStart) {
    const auto tween = PxTween::num(0, 1, 1, logging("t", {.type = PxTween::LOOPING, .loopDelay = 0.5}));
    std::vector<std::string> steps;
    for (int i = 1; i <= 100; ++i) {
        // Emptying the log before each step lets the entries be labelled with the number of the
        // step that wrote them.
        log.clear();
        step();
        for (const auto& entry : log)
            if (entry != "t.update") steps.push_back(std::to_string(i) + " " + entry);
    }
    // 60 steps of 1/60 s reach 1 s; the overshoot is dropped and 30 steps sum to a hair under 0.5 s.
    EXPECT_EQ(steps, (std::vector<std::string>{"1 t.start", "60 t.complete", "91 t.start"}));
    // The second run begins at step 91 and needs about 60 more steps, so the 100 steps hold one
    // completion.
    EXPECT_EQ(tween->executions, 1);
    EXPECT_FALSE(tween->backward);
}

TEST_F(TweenTest, APingPongTweenTurnsAroundAtEveryEnd) {
    // The direction is turned in the same step that reaches an end. In the first row step 4 shows
    // scale 1 with backward already true, and step 8 shows 0 with it false again. Nine steps thus
    // hold two completions and the first step of a third run.
    const struct {
        std::int32_t type;
        std::vector<double> scales;
        std::vector<bool> backward;
    } rows[] = {
        {PxTween::PINGPONG,
         {0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, 0, 0.25},
         {false, false, false, true, true, true, true, false, false}},
        {PxTween::PINGPONG | PxTween::BACKWARD,
         {0.75, 0.5, 0.25, 0, 0.25, 0.5, 0.75, 1, 0.75},
         {true, true, true, false, false, false, false, true, true}},
    };
    for (const auto& row : rows) {
        const auto tween = PxTween::num(0, 1, 1, {.type = row.type});
        std::vector<double> scales;
        std::vector<bool> backward;
        for (int i = 0; i < 9; ++i) {
            step(1, 0.25);
            scales.push_back(tween->scale);
            backward.push_back(tween->backward);
        }
        EXPECT_EQ(scales, row.scales) << row.type;
        EXPECT_EQ(backward, row.backward) << row.type;
        EXPECT_EQ(tween->executions, 2) << row.type;
        tweens->clear();
    }
}

TEST_F(TweenTest, ATweenThatCancelsItselfInOnUpdateIsFinishedAfterThePassWithoutEffect) {
    const auto sprite = std::make_shared<pxe::PxSprite>();
    bool completed = false;
    const auto tween = PxTween::tween(
        sprite, {{"x", 100}}, 1,
        {.onUpdate = [](PxTween& t) { t.cancel(); }, .onComplete = [&](PxTween&) { completed = true; }});
    const auto other = PxTween::num(0, 1, 1);
    // One step would move x to about 100 / 60 = 1.67. It stays 0 because the cancel in onUpdate
    // comes before the new value reaches the sprite.
    step();
    EXPECT_EQ(sprite->x, 0) << "no visible effect";
    EXPECT_EQ(tween->executions, 1) << "still completed by the manager";
    EXPECT_FALSE(completed) << "its callbacks were released";
    // Only the uncancelled tween is left in the list, and the cancelled one has let go of its
    // target as well.
    EXPECT_EQ(tweens->_tweens, (std::vector<std::shared_ptr<PxTween>>{other}));
    EXPECT_EQ(tween->_object.object(), nullptr);
}

TEST_F(TweenTest, ATweenDestroyedInItsOwnCallbackStaysValidUntilThePassEnds) {
    // Captures too large to sit inside the callables: destroying frees them while they run, unless the
    // calls go through copies.
    const std::vector<int> payload(64, 1);
    int updates = 0, values = 0;
    // The captured payload is read after destroy, so this fails under a memory checker if the
    // callable goes away with the tween's copy of it.
    const auto byCallback = PxTween::num(0, 1, 1, {.onUpdate = [&updates, payload](PxTween& t) {
                                             t.destroy();
                                             updates += payload[63];
                                         }});
    const auto byFunction = PxTween::num(0, 1, 1);
    // The function is stored in the tween, so a shared pointer captured here would form a cycle
    // and keep the tween alive. The lock succeeds because the local variable still owns it.
    byFunction->_tweenFunction = [&values, payload, weak = std::weak_ptr<PxTween>(byFunction)](double) {
        weak.lock()->destroy();
        values += payload[63];
    };
    // Each callable runs in the first step alone, since destroying the tween releases it.
    step(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(values, 1);
    EXPECT_TRUE(byCallback->active) << "destroyed, not removed: it is updated on, reaching nothing";
    EXPECT_DOUBLE_EQ(byCallback->value, 3 * STEP);
}

TEST_F(TweenTest, AZeroDurationNeverRunsAndARestartWaitsForActivation) {
    const auto zero = PxTween::num(0, 1, 0, logging("zero"));
    step(10);
    EXPECT_FALSE(zero->active);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(listed(zero)) << "it stays listed until the manager is cleared";

    const auto tween = PxTween::num(0, 1, 1, {.type = PxTween::PERSIST});
    // One step covers the whole second, so the tween has ended and is inactive but still listed.
    step(1, 1);
    // On an inactive tween restart only notes the wish. Setting active carries it out, clearing
    // finished and taking the progress back to 0.
    tween->restart();
    EXPECT_TRUE(tween->_waitingForRestart);
    tween->set_active(true);
    EXPECT_FALSE(tween->finished);
    EXPECT_EQ(tween->get_percent(), 0);
    step(1, 0.5);
    EXPECT_EQ(tween->value, 0.5);
}

TEST_F(TweenTest, AStartDelaySetDuringTheFirstRunKeepsItsPercent) {
    const auto tween = PxTween::num(0, 1, 2, {.loopDelay = -0.5});
    EXPECT_EQ(tween->loopDelay, 0.5) << "delays are magnitudes";
    step(1, 1);
    EXPECT_EQ(tween->get_percent(), 0.5);
    // One second of two has run. Adding a delay of 1 s must not eat into that progress, so the
    // half second that follows adds 0.5 / 2 = 0.25 and gives 0.75.
    tween->set_startDelay(-1);
    EXPECT_EQ(tween->startDelay, 1);
    EXPECT_EQ(tween->get_percent(), 0.5) << "from a delay of 0 the progress is kept";
    step(1, 0.5);
    EXPECT_EQ(tween->value, 0.75);
}

TEST_F(TweenTest, AChainRunsItsTweensOneAfterTheOther) {
    const auto a = PxTween::num(0, 1, 0.5, logging("a"));
    const auto b = PxTween::num(0, 1, 0.5, logging("b"));
    const auto c = PxTween::num(0, 1, 0.5, logging("c"));
    // Chaining takes b and c out of the manager's list and makes them inactive, although num had
    // added them.
    a->then(b).wait(0.25).then(c);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(tweens->_tweens, (std::vector<std::shared_ptr<PxTween>>{a})) << "successors wait outside";
    std::vector<std::string> starts;
    // Each run takes two steps of 0.25 s: a has steps 1 and 2, b 3 and 4, the pause 5, and c 6 and
    // 7. Step 8 shows that nothing follows.
    for (int i = 1; i <= 8; ++i) {
        log.clear();
        step(1, 0.25);
        for (const auto& entry : log)
            if (entry.ends_with(".start") || entry.ends_with(".complete"))
                starts.push_back(std::to_string(i) + entry);
    }
    // A successor is started in its predecessor's completion and first moves in the next step.
    // The pause runs in step 5.
    EXPECT_EQ(starts, (std::vector<std::string>{"1a.start", "2a.complete", "3b.start", "4b.complete",
                                                "6c.start", "7c.complete"}));
    EXPECT_TRUE(tweens->_tweens.empty());
}

TEST_F(TweenTest, CancelStartsTheNextTweenOfTheChainAndCancelChainNone) {
    for (const bool wholeChain : {false, true}) {
        const auto first = PxTween::num(0, 1, 1);
        const auto second = PxTween::num(0, 1, 1);
        const auto third = PxTween::num(0, 1, 1);
        first->then(second).then(third);
        step();
        if (wholeChain)
            first->cancelChain();
        else
            first->cancel();
        // No step lies between the cancel and this check, so the successor is started within
        // cancel itself.
        EXPECT_EQ(second->active, !wholeChain) << wholeChain;
        EXPECT_EQ(tweens->_tweens.size(), wholeChain ? 0u : 1u) << wholeChain;
        if (!wholeChain) {
            // The started tween still has third waiting behind it, and cancelling from here must
            // drop that too.
            second->cancelChain();
            EXPECT_FALSE(third->active) << "the rest of the chain went with the started tween";
        }
        tweens->clear();
    }
}

}  // namespace

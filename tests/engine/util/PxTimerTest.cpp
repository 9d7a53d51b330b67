// PxTimer and PxTimerManager: when callbacks run, loop counting, argument magnitudes, restarts, removal
// order, completeAll and the state switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PluginFixture.hpp"
#include "engine/util/PxTimer.hpp"
#include "engine/util/PxTimerManager.hpp"

namespace {

using plugintest::STEP;
using pxe::util::PxTimer;

// Adds two helpers to the plugin fixture. The fixture itself provides the manager as timers, step
// to advance the clock, and a shared log.
struct TimerTest : plugintest::PluginTest {
    // A started timer of the global manager whose callback counts into calls.
    std::shared_ptr<PxTimer> counting(double time, int& calls, std::int32_t loops) {
        // The callback holds calls by reference, so the counter has to outlive every step in which
        // the timer can still fire. With loops set to 0 the timer repeats without end.
        auto timer = std::make_shared<PxTimer>();
        timer->start(
            time, [&calls](PxTimer&) { ++calls; }, loops);
        return timer;
    }
    // Searches by identity: the manager holds shared pointers, so an entry matches only if it is
    // this very timer.
    bool listed(const std::shared_ptr<PxTimer>& timer) const {
        for (const auto& entry : timers->_timers)
            if (entry == timer) return true;
        return false;
    }
};

// Without arguments a timer runs for one second and one loop, which is 60 steps of 1/60 s.
TEST_F(TimerTest, StartWithoutArgumentsCallsBackOnceInTheSixtiethStepAndLeaves) {
    auto timer = std::make_shared<PxTimer>();
    int calls = 0;
    PxTimer* seen = nullptr;
    timer->start();
    // Set after start on purpose, because start without a callback clears onComplete.
    timer->onComplete = [&](PxTimer& t) {
        ++calls;
        seen = &t;
        EXPECT_FALSE(listed(timer)) << "cancelled before its callback runs";
    };
    EXPECT_TRUE(listed(timer));
    step(59);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(timer->get_progress(), 59.0 / 60, 1e-9);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, timer.get());
    EXPECT_TRUE(timer->finished);
    EXPECT_FALSE(timer->active);
    EXPECT_TRUE(timers->_timers.empty());
    // Two more seconds pass to show that a finished timer is not called again.
    step(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, OneStepCountsEveryLoopItSpansButCallsBackOnce) {
    // Loops counted are the elapsed time divided by the loop time: 0.35 s over 0.1 s ends all
    // three loops, 0.6 s over 0.25 s ends two of five, and 6.5 s over 2 s ends three. A loop time
    // of zero lets one step finish every loop.
    const struct {
        const char* name;
        double time;
        std::int32_t loops;
        double elapsed;
        double storedTime;
        std::int32_t storedLoops;
        std::int32_t counted;
        bool finished;
    } rows[] = {
        {"time 0, 4 loops: all in the first step", 0, 4, STEP, 0, 4, 4, true},
        {"a step over three loops of three", 0.1, 3, 0.35, 0.1, 3, 3, true},
        {"a step over two loops of five", 0.25, 5, 0.6, 0.25, 5, 2, false},
        {"start(-2, cb, -3) is start(2, cb, 3)", -2, -3, 6.5, 2, 3, 3, true},
        {"start(-2, cb, -3): one loop in 2.5 s", -2, -3, 2.5, 2, 3, 1, false},
    };
    for (const auto& row : rows) {
        int calls = 0;
        const auto timer = counting(row.time, calls, row.loops);
        // Negative time and loops are stored by magnitude, so get_timeLeft and the loop count work
        // with positive numbers.
        EXPECT_EQ(timer->time, row.storedTime) << row.name;
        EXPECT_EQ(timer->loops, row.storedLoops) << row.name;
        step(1, row.elapsed);
        EXPECT_EQ(calls, 1) << row.name;
        EXPECT_EQ(timer->get_elapsedLoops(), row.counted) << row.name;
        EXPECT_EQ(timer->finished, row.finished) << row.name;
        EXPECT_EQ(listed(timer), !row.finished) << row.name;
        // Unfinished timers are still listed, and without this they would advance along with the
        // timers of the next rows.
        timer->cancel();
    }
    EXPECT_TRUE(timers->_timers.empty());
}

TEST_F(TimerTest, AnEndlessTimerCarriesTheRemainderAndItsLoopsLeftGoNegative) {
    int calls = 0;
    const auto timer = counting(0.5, calls, 0);
    std::vector<int> at;
    // Collects the step numbers at which a loop ended. The later loops are 30 steps apart because
    // time left over is carried on; restarting each loop from zero would give 31, 62, 93 and 124.
    for (int i = 1; i <= 125; ++i) {
        const int before = calls;
        step();
        if (calls != before) at.push_back(i);
    }
    // 30 steps of 1/60 s sum to a hair under 0.5 s, so each loop ends one step after its half second.
    EXPECT_EQ(at, (std::vector<int>{31, 61, 91, 121}));
    // Loops left is the requested count minus those done: 0 - 4 = -4.
    EXPECT_EQ(timer->get_loopsLeft(), -4);
    EXPECT_TRUE(timer->active);
    EXPECT_TRUE(listed(timer));
}

// Any step would span countless loops of length zero, so an endless timer has to stop after one
// loop per step.
TEST_F(TimerTest, AnEndlessTimerOfTimeZeroCountsOneLoopPerStep) {
    int calls = 0;
    const auto timer = counting(0, calls, 0);
    step(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(timer->get_elapsedLoops(), 3);
    EXPECT_EQ(timer->get_progress(), 0) << "no progress without a time";
}

TEST_F(TimerTest, ResetAndRestartKeepTheCallbackAndLoopsAndZeroTheCounters) {
    int calls = 0;
    const auto timer = counting(1, calls, 3);
    const struct {
        double newTime;
        double expectedTime;
    } rows[] = {{-1, 1}, {-5, 1}, {0.25, 0.25}};
    // A negative new time keeps the current one, while 0.25 replaces it.
    for (const auto& row : rows) {
        // Seventy steps are about 1.17 s: one loop has ended and some time is left over, so both
        // counters have something for reset to clear.
        step(70);
        timer->reset(row.newTime);
        EXPECT_EQ(timer->time, row.expectedTime) << row.newTime;
        EXPECT_EQ(timer->loops, 3) << row.newTime;
        EXPECT_EQ(timer->get_elapsedTime(), 0) << row.newTime;
        EXPECT_EQ(timer->get_elapsedLoops(), 0) << row.newTime;
    }
    const int before = calls;
    // Sixteen steps are about 0.267 s, enough for one loop of 0.25 s but not for two.
    step(16);
    EXPECT_EQ(calls, before + 1) << "the callback survived the resets";

    timer->start(1);
    timer->start(1);
    EXPECT_EQ(timers->_timers.size(), 1u) << "starting twice lists it once";
    step(60);
    EXPECT_EQ(calls, before + 1) << "start without a callback clears it";
}

TEST_F(TimerTest, TimersAllAdvanceBeforeAnyCallbackAndRemovalMovesTheLastIntoThePlace) {
    std::vector<std::shared_ptr<PxTimer>> made;
    for (int i = 0; i < 4; ++i) {
        auto timer = std::make_shared<PxTimer>();
        timer->start(
            0.5,
            [this, i, &made](PxTimer&) {
                // Every timer has been advanced by the time the first callback runs.
                log.push_back(std::to_string(i) + ":" +
                              std::to_string(made[0]->get_elapsedLoops() + made[3]->get_elapsedLoops()));
            },
            0);
        made.push_back(timer);
    }
    timers->remove(*made[1]);
    // The last timer fills the gap left by index 1, so the order becomes 0, 3, 2. Callbacks follow
    // that order below.
    EXPECT_EQ(timers->_timers, (std::vector<std::shared_ptr<PxTimer>>{made[0], made[3], made[2]}));
    step(1, 0.5);
    // The number is the sum of the loops done by timers 0 and 3. It is 2 even in the first entry,
    // so both had been advanced by then; advancing and calling one timer at a time would show 0:1
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"0:2", "3:2", "2:2"}));
    timers->remove(*made[1]);
    EXPECT_EQ(timers->_timers.size(), 3u) << "a timer not listed changes nothing";
}

TEST_F(TimerTest, ACallbackThatRestartsItsTimerAppendsItAndItCountsFromTheNextStep) {
    auto first = std::make_shared<PxTimer>();
    auto other = std::make_shared<PxTimer>();
    int calls = 0;
    first->start(0.5, [&](PxTimer& t) {
        ++calls;
        // The callback is passed again because start would otherwise clear it.
        t.start(0.5, t.onComplete);
    });
    other->start(10);
    step(1, 0.5);
    EXPECT_EQ(calls, 1);
    // The finished timer has left the list before its callback runs, so the restart adds it at the
    // end, behind the other.
    EXPECT_EQ(timers->_timers, (std::vector<std::shared_ptr<PxTimer>>{other, first}));
    EXPECT_EQ(first->get_elapsedTime(), 0);
    step(1, 0.5);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimerTest, CompleteAllRunsTheRemainingLoopsOfFiniteTimersOnly) {
    int finiteCalls = 0, endlessCalls = 0;
    const auto finite = counting(0.6, finiteCalls, 5);
    const auto endless = counting(0.25, endlessCalls, 0);
    // This step ends two finite loops (1.2 / 0.6) and four endless ones (1.2 / 0.25), with one
    // callback for each timer.
    step(1, 1.2);
    // 0.059 s into the third loop: adding the 0.541 s left lands one ulp short of 0.6 s.
    step(1, 0.059);
    ASSERT_EQ(finite->get_elapsedLoops(), 2);
    ASSERT_EQ(finiteCalls, 1);
    const double endlessTime = endless->get_elapsedTime();

    // Unlike a large step, this calls back once for each loop: 5 - 2 = 3 more, which takes
    // finiteCalls from 1 to 4.
    timers->completeAll();
    EXPECT_EQ(finiteCalls, 4) << "three more callbacks, one per remaining loop";
    EXPECT_TRUE(finite->finished);
    EXPECT_FALSE(finite->active);
    EXPECT_FALSE(listed(finite));
    // Both calls came from the steps: the second one took the endless timer past 1.25 s, its fifth
    // loop.
    EXPECT_EQ(endlessCalls, 2);
    EXPECT_EQ(endless->get_elapsedTime(), endlessTime) << "endless timers are left alone";
    EXPECT_TRUE(listed(endless));
}

TEST_F(TimerTest, CompleteAllStopsAtTheLoopsLeftWhenACallbackRestartsItsTimer) {
    int calls = 0;
    auto timer = std::make_shared<PxTimer>();
    timer->start(
        1,
        [&](PxTimer& t) {
            ++calls;
            // Restarts with two fresh loops on the last one. If completeAll looked at the loops
            // left after each call, this would keep it going without end; it uses the count from
            // the start, which is 2.
            if (t.finished) t.start(1, t.onComplete, 2);
        },
        2);
    timers->completeAll();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(timer->active) << "restarted by its last callback, and running";
    EXPECT_TRUE(listed(timer));
}

TEST_F(TimerTest, AStateSwitchDropsEveryTimerWithoutACallback) {
    int calls = 0;
    const auto timer = counting(0.1, calls, 1);
    const auto other = counting(0.1, calls, 0);
    switchState();
    EXPECT_TRUE(timers->_timers.empty());
    // Half a second would be plenty for both timers of 0.1 s if either were still advanced.
    step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(timer->active) << "the timers themselves are untouched";

    timer->start(0.1);
    EXPECT_TRUE(timers->_timers.empty()) << "still marked as listed: start does not list it again";
    // Cancelling clears the mark of being listed, so the next start puts the timer in the manager
    // again.
    timer->cancel();
    timer->start(0.1, [&](PxTimer&) { ++calls; });
    step(7);
    EXPECT_EQ(calls, 1) << "after a cancel, start works again";
}

TEST_F(TimerTest, ATimerDestroyedInItsOwnCallbackKeepsCountingAndCallsNothing) {
    int calls = 0;
    auto timer = std::make_shared<PxTimer>();
    // A capture too large to sit inside the callable: destroying frees it while the callback runs,
    // unless the call goes through a copy.
    const std::vector<int> payload(64, 7);
    // Destroying clears the callback while it is running, yet payload is read afterwards, so the
    // running callable must stay alive until it returns.
    timer->start(
        0.1,
        [&calls, payload](PxTimer& t) {
            t.destroy();
            calls += payload[63];
        },
        0);
    step(7);
    EXPECT_EQ(calls, 7);
    // Thirteen steps in all are about 0.217 s, so a second loop of 0.1 s is counted, but there is
    // no callback left to raise calls.
    step(6);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(timer->get_elapsedLoops(), 2);
    EXPECT_TRUE(timer->active);
}

TEST_F(TimerTest, ATimerWithoutAnyManagerNeverAdvances) {
    // Timers find their manager through this static pointer; with none set, start has nowhere to
    // list the timer and must cope with null.
    pxe::util::PxTimer::globalManager = nullptr;
    int calls = 0;
    auto timer = std::make_shared<PxTimer>();
    timer->start(0.1, [&](PxTimer&) { ++calls; });
    step(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(timer->get_timeLeft(), 0.1);
    // Cancelling also has to work without a manager to remove the timer from, and it still marks
    // the timer as finished.
    timer->cancel();
    EXPECT_TRUE(timer->finished);
}

}  // namespace

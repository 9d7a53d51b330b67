// Listener order, changes of the listener list during a dispatch, propagation control and the capture, target
// and bubbling phases along the display list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/EventDispatcher.hpp"
#include "kit/Sprite.hpp"

namespace {

TEST(EventDispatcher, PriorityThenInsertionOrder) {
    kit::EventDispatcher d;
    std::string calls;
    d.addEventListener("ping", [&](kit::Event&) { calls += 'a'; });
    // The last two arguments are the capture flag and the priority. Listeners with priority 5 run
    // before those with the default, and equal priorities keep the order they were added in, which
    // gives b, d, a, c.
    d.addEventListener(
        "ping", [&](kit::Event&) { calls += 'b'; }, false, 5);
    d.addEventListener("ping", [&](kit::Event&) { calls += 'c'; });
    d.addEventListener(
        "ping", [&](kit::Event&) { calls += 'd'; }, false, 5);
    d.addEventListener("pong", [&](kit::Event&) { calls += 'x'; });
    EXPECT_TRUE(d.dispatchEvent(kit::Event("ping")));
    EXPECT_EQ(calls, "bdac");
    EXPECT_TRUE(d.hasEventListener("pong"));
    EXPECT_FALSE(d.hasEventListener("none"));
}

TEST(EventDispatcher, ListenersAddedOrRemovedDuringADispatch) {
    kit::EventDispatcher d;
    std::string calls;
    // Declared ahead of the listener because it captures them by reference. Both receive their
    // real ids only after the first listener is registered, but before anything is dispatched.
    kit::EventDispatcher::ListenerId second = 0, self = 0;
    self = d.addEventListener("go", [&](kit::Event&) {
        calls += '1';
        d.removeEventListener("go", self);                             // itself: finishes this call
        d.removeEventListener("go", second);                           // a later one: not called any more
        d.addEventListener("go", [&](kit::Event&) { calls += 'n'; });  // waits for the next dispatch
    });
    second = d.addEventListener("go", [&](kit::Event&) { calls += '2'; });
    d.addEventListener("go", [&](kit::Event&) { calls += '3'; });
    d.dispatchEvent(kit::Event("go"));
    // The first listener runs to its end although it removed itself, the second is skipped, and
    // the third still runs. The new one, "n", does not join this dispatch.
    EXPECT_EQ(calls, "13");
    d.dispatchEvent(kit::Event("go"));
    // The second dispatch adds only "3" and "n" to the earlier "13", with the new listener last
    // because it was added last.
    EXPECT_EQ(calls, "133n");
    // The id was already removed inside the listener, so a second removal reports false, as does
    // an id that was never given out for that type.
    EXPECT_FALSE(d.removeEventListener("go", second));
    EXPECT_FALSE(d.removeEventListener("other", 12345));
    d.removeEventListeners("go");
    EXPECT_FALSE(d.hasEventListener("go"));
    // An empty callback is not registered, and the id 0 says so.
    EXPECT_EQ(d.addEventListener("go", nullptr), 0u);
}

TEST(EventDispatcher, StoppingAndCancelling) {
    kit::EventDispatcher d;
    std::string calls;
    d.addEventListener("a", [&](kit::Event& e) {
        calls += '1';
        // Also skips the remaining listeners on the same object, so "2" is never added.
        e.stopImmediatePropagation();
    });
    d.addEventListener("a", [&](kit::Event&) { calls += '2'; });
    d.dispatchEvent(kit::Event("a"));
    EXPECT_EQ(calls, "1");

    d.addEventListener("c", [&](kit::Event& e) { e.preventDefault(); });
    // The arguments after the type are bubbles and cancelable. dispatchEvent answers false once a
    // listener has cancelled the event.
    EXPECT_FALSE(d.dispatchEvent(kit::Event("c", false, true)));
    EXPECT_TRUE(d.dispatchEvent(kit::Event("c", false, false)));  // not cancelable
}

TEST(EventDispatcher, CaptureTargetAndBubblingAlongTheDisplayList) {
    auto root = std::make_shared<kit::Sprite>();
    auto mid = std::make_shared<kit::Sprite>();
    auto leaf = std::make_shared<kit::Sprite>();
    root->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    auto note = [&](const std::string& who) {
        // The name is copied into the listener, since the parameter is gone by the time the
        // listener runs. The log is shared by reference and outlives the dispatches.
        return [&log, who](kit::Event& e) {
            // Indexed by the numeric value of the phase, so this list must keep the same order as
            // the enum.
            static const char* phases[] = {"none", "capture", "target", "bubble"};
            log.push_back(who + ":" + phases[static_cast<int>(e.eventPhase())]);
        };
    };
    // With true the listener hears the event on its way down to a target below, without it on the
    // way back up or at the target itself.
    root->addEventListener("e", note("root"), true);
    root->addEventListener("e", note("root"));
    mid->addEventListener("e", note("mid"), true);
    mid->addEventListener("e", note("mid"));
    leaf->addEventListener("e", note("leaf"));
    leaf->addEventListener("e", note("leaf-capture"),
                           true);  // capture listeners do not hear their own target

    leaf->dispatchEvent(kit::Event("e", true));
    // The event travels from the root down to the leaf and then back up through the same ancestors
    // in reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "mid:capture", "leaf:target", "mid:bubble",
                                             "root:bubble"}));
    log.clear();
    leaf->dispatchEvent(kit::Event("e", false));
    // An event that does not bubble loses only the way back up; the ancestors' capture listeners
    // still hear it.
    EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "mid:capture", "leaf:target"}));

    // stopPropagation lets the current object's listeners finish, then stops.
    log.clear();
    // This joins the capture listener already on mid, so the log still gets "mid:capture", but
    // neither the leaf nor the bubbling phase is reached.
    mid->addEventListener(
        "e", [](kit::Event& e) { e.stopPropagation(); }, true);
    // Kept in a variable so that its target can be read after the dispatch. The target is the leaf
    // even though the event was stopped before getting there.
    kit::Event ev("e", true);
    leaf->dispatchEvent(ev);
    EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "mid:capture"}));
    EXPECT_EQ(ev.target(), leaf.get());
    EXPECT_TRUE(leaf->willTrigger("e"));
    EXPECT_FALSE(leaf->willTrigger("unheard"));
}

TEST(EventDispatcher, ATargetReleasedByItsListenerSurvivesTheDispatch) {
    auto holder = std::make_shared<kit::Sprite>();
    std::weak_ptr<kit::Sprite> watch = holder;
    int later = 0;
    // Drops the test's own pointer to the sprite while its listeners are still being called; the
    // second listener must run all the same.
    holder->addEventListener("drop", [&](kit::Event&) { holder.reset(); });
    holder->addEventListener("drop", [&](kit::Event& e) {
        // Each check adds 1 when it holds, so the total of 2 below means that the listener ran
        // once and found both the current target set and the sprite alive.
        later += e.currentTarget() != nullptr;
        later += !watch.expired();
    });
    // The pointer returned by lock lasts until the end of this statement and so holds the sprite
    // throughout the call. After that no owner is left, which is why the watch has expired below.
    watch.lock()->dispatchEvent(kit::Event("drop"));
    EXPECT_EQ(later, 2);
    EXPECT_TRUE(watch.expired());
}

}  // namespace

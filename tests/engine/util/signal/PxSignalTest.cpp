// Signals: registration rules, listener identity, and what changes to the list do during a dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/util/signal/PxSignal.hpp"

namespace {

using pxe::util::signal::PxSignal;
using pxe::util::signal::PxSignal0;
using pxe::util::signal::PxSignal1;
using pxe::util::signal::PxSignal2;
using pxe::util::signal::PxSignalListener;
using pxe::util::signal::PxTypedSignal;

// Checks what a signal calls, in which order, and what stays registered. Most tests register
// listeners that append a name to a log or bump a counter, dispatch once or twice, and compare the
// calls. Later tests change, destroy or free the signal from inside a listener, or throw out of
// it, and then look at its public handler list and queue. Logs and counters are declared before
// the signals, since listeners point back at them.
static_assert(std::is_same_v<PxTypedSignal<void(int, int)>, PxSignal2<int, int>>);

using Listener0 = PxSignalListener<>;

// Records who was called, in order.
struct Log {
    std::vector<std::string> calls;
    Listener0 make(const std::string& name) {
        // Captures the Log by pointer, so the Log must stay in place and outlive the listener; the
        // name is copied because the caller's string may be a temporary.
        return Listener0([this, name] { calls.push_back(name); });
    }
};

TEST(PxSignal, ListenersRunOnceEachInOrderWithTheArguments) {
    PxSignal2<int, std::string> signal;
    std::vector<std::string> seen;
    // Takes its string by value while the next listener takes a reference: "bx7" below shows that
    // the first one did not use up the argument.
    PxSignalListener<int, std::string> first(
        [&](int n, std::string s) { seen.push_back("a" + s + std::to_string(n)); });
    signal.add(first);
    // A second add of an equal listener changes nothing, so "ax7" appears once.
    signal.add(first);
    signal.add([&](int n, const std::string& s) { seen.push_back("b" + s + std::to_string(n)); });
    // A null listener is ignored: dispatch does not try to call it and has() denies it.
    signal.add(nullptr);
    signal.dispatch(7, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"ax7", "bx7"}));
    EXPECT_TRUE(signal.has(first));
    EXPECT_FALSE(signal.has(nullptr));

    signal.remove(first);
    EXPECT_FALSE(signal.has(first));
    seen.clear();
    signal.dispatch(1, "y");
    EXPECT_EQ(seen, (std::vector<std::string>{"by1"}));
}

TEST(PxSignal, MixingAddAndAddOnceThrowsAndKeepsTheFirstRegistration) {
    const char* message =
        "You cannot addOnce() then add() the same listener without removing the relationship first.";
    Log log;
    auto f = log.make("f");
    PxSignal0 once;
    once.addOnce(f);
    try {
        once.add(f);
        // Reached only when add() returned normally, so a missing exception cannot pass unnoticed.
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
    PxSignal0 always;
    always.add(f);
    EXPECT_THROW(always.addOnce(f), std::logic_error);

    // addOnce survived as it was: it runs on the first dispatch only.
    once.dispatch();
    once.dispatch();
    always.dispatch();
    always.dispatch();
    // One call from the once signal and two from the other make 3; both refused calls left the
    // registrations alone.
    EXPECT_EQ(log.calls.size(), 3u);
    EXPECT_FALSE(once.has(f));
    EXPECT_TRUE(always.has(f));
}

struct Counter {
    int hits = 0;
    void hit() { ++hits; }
    void other() {}
};

int freeHits = 0;
void freeListener() {
    ++freeHits;
}

TEST(PxSignal, ListenerIdentity) {
    Counter a, b;
    EXPECT_TRUE(Listener0(&a, &Counter::hit) == Listener0(&a, &Counter::hit));
    EXPECT_FALSE(Listener0(&a, &Counter::hit) == Listener0(&b, &Counter::hit));
    EXPECT_FALSE(Listener0(&a, &Counter::hit) == Listener0(&a, &Counter::other));
    EXPECT_TRUE(Listener0(&freeListener) == Listener0(freeListener));
    // Lambdas have no comparable address, so identity comes from the constructed listener: copies
    // are equal, a separately built one is not, even with the same empty body.
    const Listener0 lambda([] {});
    const Listener0 copy = lambda;
    EXPECT_TRUE(lambda == copy);
    EXPECT_FALSE(lambda == Listener0([] {}));

    // A bound method removed through a newly made binding is found.
    PxSignal0 signal;
    signal.add(Listener0(&a, &Counter::hit));
    signal.add(&freeListener);
    signal.dispatch();
    signal.remove(Listener0(&a, &Counter::hit));
    signal.remove(&freeListener);
    signal.dispatch();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(freeHits, 1);
    EXPECT_TRUE(signal.handlers.empty());
}

TEST(PxSignal, ASharedOwnerIsHeldWeaklyAndOnlyForTheCall) {
    auto owner = std::make_shared<Counter>();
    PxSignal0 signal;
    signal.add(Listener0(owner, &Counter::hit));
    // Still 1, so registering took no share in the owner.
    EXPECT_EQ(owner.use_count(), 1);
    signal.dispatch();
    EXPECT_EQ(owner->hits, 1);
    std::weak_ptr<Counter> watch = owner;
    owner.reset();
    // Expired at once after the reset, so the dispatch kept no share either.
    EXPECT_TRUE(watch.expired());
    signal.dispatch();  // the gone owner is skipped
}

TEST(PxSignal, ChangesDuringADispatch) {
    struct Case {
        const char* name;
        // Removing c takes effect after the running dispatch, so c still runs once. An added d
        // joins the running dispatch, and adding it again in the second is a duplicate. Removing
        // all stops at "a".
        std::vector<std::string> first, second;  // calls in the first and the second dispatch
    };
    // Each scenario registers a, b, c; "a" changes the list in its own way.
    const Case cases[] = {
        {"a removes c", {"a", "b", "c"}, {"a", "b"}},
        {"a removes itself", {"a", "b", "c"}, {"b", "c"}},
        {"a adds d", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"a removes all", {"a"}, {}},
    };
    for (const auto& c : cases) {
        Log log;
        PxSignal0 signal;
        const std::string name = c.name;
        auto b = log.make("b");
        auto cl = log.make("c");
        auto d = log.make("d");
        // Declared before it is assigned so that the lambda can refer to its own listener and
        // remove it.
        Listener0 a;
        a = Listener0([&] {
            log.calls.push_back("a");
            if (name == "a removes c") signal.remove(cl);
            if (name == "a removes itself") signal.remove(a);
            if (name == "a adds d") signal.add(d);
            if (name == "a removes all") signal.removeAll();
        });
        signal.add(a);
        signal.add(b);
        signal.add(cl);
        signal.dispatch();
        EXPECT_EQ(log.calls, c.first) << c.name;
        EXPECT_FALSE(signal.processingListeners);
        EXPECT_TRUE(signal.pendingRemove.empty());
        log.calls.clear();
        signal.dispatch();
        EXPECT_EQ(log.calls, c.second) << c.name;
    }
}

TEST(PxSignal, DestroyingASignalInItsOwnDispatchStopsIt) {
    Log log;
    PxSignal0 signal;
    signal.add(log.make("a"));
    signal.add(Listener0([&] {
        log.calls.push_back("b");
        signal.destroy();
    }));
    signal.add(log.make("c"));
    signal.dispatch();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(signal.handlers.empty());

    // Destroyed for good: new listeners are not taken, dispatches call nobody.
    signal.add(log.make("d"));
    signal.dispatch();
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST(PxSignal, FreeingASignalInItsOwnDispatchIsSafe) {
    Log log;
    auto signal = std::make_unique<PxSignal1<int>>();
    signal->add([&](int) { log.calls.push_back("a"); });
    // Frees the signal, and with it this listener, while dispatch is still on the stack; dispatch
    // must then stop without reading its members.
    signal->add([&](int) { signal.reset(); });
    signal->add([&](int) { log.calls.push_back("c"); });
    signal->dispatch(1);
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a"}));
}

TEST(PxSignal, AThrowingListenerEndsTheDispatchButNotTheSignal) {
    Log log;
    PxSignal0 signal;
    auto c = log.make("c");
    signal.add(Listener0([&] {
        // Queued because a dispatch is running; the throw must not leave it waiting.
        signal.remove(c);
        throw std::runtime_error("boom");
    }));
    signal.add(c);
    EXPECT_THROW(signal.dispatch(), std::runtime_error);
    EXPECT_TRUE(log.calls.empty());
    // The removal queued before the throw was applied, and later removals act at once again.
    EXPECT_FALSE(signal.processingListeners);
    EXPECT_FALSE(signal.has(c));
}

}  // namespace

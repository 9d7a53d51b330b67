// PxState and PxSubState: deferred opening and closing, who is updated and drawn, inputs on opening,
// reopening a kept sub-state, and destruction.
#include <gtest/gtest.h>

#include "engine/PxState.hpp"
#include "engine/PxSubState.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "tests/support/engine/GameHarness.hpp"

using namespace harness;
using pxe::PxG;
using pxe::input::keyboard::PxKey;

namespace {

// Starts each test with `parent` as the running state and one step behind it, so its start-up does
// not mix with the events a test reads.
struct SubStateTest : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        parent = std::make_shared<SpyState>("parent");
        start(given(parent));
        runSteps(1);
    }
    // The updates, creates and destroys of the next step.
    std::string nextStep() {
        // Only entries added after this mark count, so earlier steps cannot leak into the result.
        const std::size_t from = mark();
        runSteps(1);
        std::string seen;
        for (std::size_t i = from; i < journal.entries.size(); ++i) {
            const std::string& e = journal.entries[i];
            // Draw entries are left out, so the expected strings describe the update order alone.
            if (e.find(".draw") != std::string::npos) continue;
            seen += (seen.empty() ? "" : " ") + e;
        }
        return seen;
    }
    std::shared_ptr<SpyState> parent;
};

TEST_F(SubStateTest, ASubStateClosingItselfGoesInTheNextStepAndItsParentResumesAfter) {
    auto sub = std::make_shared<SpySubState>("sub");
    // Captured by reference: a shared_ptr copy inside the sub-state's own callback would be a
    // cycle that keeps it alive for good.
    sub->onUpdate = [&sub] { sub->close(); };
    parent->openSubState(sub);
    EXPECT_EQ(nextStep(), "parent.update sub.create") << "opened at the end of the parent's update";
    EXPECT_EQ(nextStep(), "sub.update") << "the parent is not updated under it; close is requested";
    EXPECT_EQ(nextStep(), "sub.destroy") << "closed, and the parent waits one more step";
    EXPECT_EQ(nextStep(), "parent.update");
    EXPECT_EQ(parent->subState, nullptr);
    // The callback refers to the local `sub`, so it is removed before that variable ends.
    sub->onUpdate = nullptr;
}

TEST_F(SubStateTest, OpeningResetsTheInputsUnlessTheParentKeepsUpdating) {
    for (bool persistentUpdate : {false, true}) {
        parent->persistentUpdate = persistentUpdate;
        stage->keyDown(PxKey::SPACE, ' ');
        // The key stays down through both steps, so it reads as held when the sub-state is
        // requested.
        runSteps(2);
        ASSERT_TRUE(PxG::keys->pressed->get_SPACE());
        parent->openSubState(std::make_shared<SpySubState>("sub"));
        // The first step opens the sub-state, the second runs it and shows the inputs as it sees
        // them.
        runSteps(2);
        if (persistentUpdate) {
            EXPECT_TRUE(PxG::keys->pressed->get_SPACE()) << "no reset under a persistent-updating parent";
            EXPECT_EQ(nextStep(), "parent.update sub.update");
        } else {
            EXPECT_FALSE(PxG::keys->pressed->get_SPACE()) << "the key that opened it must not count in it";
            // A reset of a held key makes it read as just released, so code in the sub-state that
            // waits for a release can still react to it.
            EXPECT_TRUE(PxG::keys->justReleased->get_SPACE());
        }
        // Closes the sub-state and lets go of the key, with steps for both to take effect, so the
        // second round starts from the same situation as the first.
        parent->closeSubState();
        runSteps(1);
        stage->keyUp(PxKey::SPACE, ' ');
        runSteps(2);
    }
}

TEST_F(SubStateTest, AKeptSubStateReopensWithItsOpenCallbackButIsNotCreatedAgain) {
    // A closed sub-state is then left intact, and whoever holds it may open it again.
    parent->destroySubStates = false;
    auto sub = std::make_shared<SpySubState>("sub");
    int opened = 0, closed = 0;
    sub->openCallback = [&] { ++opened; };
    sub->closeCallback = [&] { ++closed; };
    // Each round needs one step to apply the opening and one to apply the closing.
    for (int round = 0; round < 2; ++round) {
        parent->openSubState(sub);
        runSteps(1);
        parent->closeSubState();
        runSteps(1);
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "sub.create"), 1);
    EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "sub.destroy"), 0);
    EXPECT_TRUE(sub->exists);
}

// Asked for again while open, a sub-state is closed and reopened rather than destroyed and left open.
TEST_F(SubStateTest, RequestingTheOpenSubStateAgainDoesNotDestroyIt) {
    auto sub = std::make_shared<SpySubState>("sub");
    // A witness: destroying the sub-state would empty it and destroy this member too.
    auto member = std::make_shared<pxe::PxBasic>();
    sub->add(member);
    int opened = 0;
    sub->openCallback = [&] { ++opened; };
    parent->openSubState(sub);
    runSteps(1);
    // destroySubStates keeps its default here, under which a replaced sub-state is destroyed.
    // Without a check for the same object, this request would destroy the very sub-state it is
    // about to open.
    parent->openSubState(sub);
    EXPECT_EQ(nextStep(), "") << "the step that applies the request updates no one";
    EXPECT_EQ(parent->subState, sub);
    EXPECT_TRUE(sub->exists);
    EXPECT_EQ(sub->length(), 1) << "its members are still there";
    EXPECT_TRUE(member->exists);
    // The reopening runs the callback a second time.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(nextStep(), "sub.update") << "and it keeps running";
}

TEST_F(SubStateTest, ARequestStandsUntilTheNextUpdateAndCloseOnlyActsOnTheOpenSubState) {
    auto sub = std::make_shared<SpySubState>("sub");
    parent->openSubState(sub);
    // At this point nothing is open yet, so there is nothing for the close to act on.
    parent->closeSubState();  // does not cancel the request
    runSteps(1);
    EXPECT_EQ(parent->subState, sub);

    auto stranger = std::make_shared<SpySubState>("stranger");
    stranger->close();  // never opened: nothing
    runSteps(1);
    EXPECT_EQ(parent->subState, sub);

    parent->openSubState(stranger);  // replaces the open one
    runSteps(1);
    EXPECT_EQ(parent->subState, stranger);
    EXPECT_FALSE(sub->exists) << "the replaced sub-state is destroyed";
    sub->close();  // no longer open: nothing
    // Had the old sub-state raised this flag, the next update would have closed `stranger`
    // instead.
    EXPECT_FALSE(parent->_requestSubStateReset);
}

TEST_F(SubStateTest, DrawingFollowsPersistentDrawAndChainsDown) {
    auto sub = std::make_shared<SpySubState>("sub");
    auto inner = std::make_shared<SpySubState>("inner");
    parent->openSubState(sub);
    runSteps(1);
    // `sub` applies this request in its own update, which is why it had to be open and running
    // first.
    sub->openSubState(inner);
    runSteps(1);
    std::size_t from = mark();
    // Drawn directly and not through a step, so no state is updated in between.
    PxG::game->draw();
    EXPECT_EQ(journal.since(from), "parent.draw sub.draw inner.draw");

    parent->persistentDraw = false;
    // A state serves as a member here because the spy writes its draws to the journal.
    parent->add(std::make_shared<SpyState>("member"));
    from = mark();
    PxG::game->draw();
    // "parent.draw" still appears, since the parent's draw is entered and only its members are
    // skipped.
    EXPECT_EQ(journal.since(from), "parent.draw sub.draw inner.draw") << "the parent's members are hidden";
    parent->persistentDraw = true;
    from = mark();
    PxG::game->draw();
    EXPECT_EQ(journal.since(from), "parent.draw member.draw sub.draw inner.draw");
}

TEST_F(SubStateTest, DestroyingAStateDestroysItsOpenSubStateWhateverTheSetting) {
    // The setting governs closing only; a state that is itself destroyed takes its open sub-state
    // along.
    parent->destroySubStates = false;
    auto sub = std::make_shared<SpySubState>("sub");
    // An empty function, so that there is a callback for destruction to clear.
    sub->openCallback = [] {};
    parent->openSubState(sub);
    runSteps(1);
    // The link upwards is weak, so parent and sub-state do not keep each other alive.
    EXPECT_EQ(sub->_parentState.lock(), parent);
    parent->destroy();
    EXPECT_EQ(parent->subState, nullptr);
    EXPECT_FALSE(sub->exists);
    EXPECT_EQ(sub->_bgSprite, nullptr);
    EXPECT_EQ(sub->_parentState.lock(), nullptr);
    EXPECT_FALSE(sub->openCallback);
}

TEST_F(SubStateTest, TheBackgroundColourGoesIntoTheSinglePixelAlphaIncluded) {
    // Fully transparent, half-transparent red, and -1, whose bits are 0xFFFFFFFF, opaque white.
    const pxe::util::PxColor colours[] = {0, static_cast<std::int32_t>(0x80FF0000), -1};
    for (const auto colour : colours) {
        auto sub = std::make_shared<pxe::PxSubState>(colour);
        EXPECT_EQ(sub->get_bgColor(), colour);
        // The colour is signed and the pixel unsigned, so the cast compares the bits.
        EXPECT_EQ(sub->_bgSprite->pixels->getPixel32(0, 0), static_cast<std::uint32_t>(std::int32_t(colour)));
    }
    auto sub = std::make_shared<pxe::PxSubState>();
    sub->set_bgColor(0x4000FF00);
    EXPECT_EQ(sub->_bgSprite->pixels->getPixel32(0, 0), 0x4000FF00u);
    parent->set_bgColor(0x11223344);
    EXPECT_EQ(PxG::cameras->get_bgColor(), 0x11223344) << "a plain state's colour is the cameras'";
}

}  // namespace

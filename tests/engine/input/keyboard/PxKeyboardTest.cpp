// PxKeyboard: stage key events into key states, the status queries, the code corrections and the replay
// record.
#include <gtest/gtest.h>

#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "kit/HeadlessStage.hpp"

using pxe::input::keyboard::PxKey;
using pxe::input::keyboard::PxKeyboard;
namespace InputState = pxe::input::InputState;

namespace {

// The keyboard is never handed the stage, yet it hears the stage's events, so the stage is
// declared first and exists when the keyboard is built. Members go in reverse order, the keyboard
// before the stage.
struct KeyboardTest : ::testing::Test {
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create();
    std::shared_ptr<PxKeyboard> keys = std::make_shared<PxKeyboard>();
};

// One press and one release, with an idle step after each, walk the key through its four states: 2
// just pressed, 1 held, -1 just released, 0 released.
TEST_F(KeyboardTest, AKeyIsJustPressedPressedJustReleasedReleasedOneStepEach) {
    struct Seen {
        std::int32_t state;
        bool justPressed, pressed, justReleased;
    };
    std::vector<Seen> seen;
    // Reads the state and the three status lists right after one update, so each entry of seen
    // stands for exactly one step.
    auto step = [&] {
        keys->update();
        seen.push_back({keys->getKey(PxKey::SPACE)->current, keys->justPressed->get_SPACE(),
                        keys->pressed->get_SPACE(), keys->justReleased->get_SPACE()});
    };
    stage->keyDown(PxKey::SPACE, ' ');
    step();
    step();
    stage->keyUp(PxKey::SPACE, ' ');
    step();
    step();
    ASSERT_EQ(seen.size(), 4u);
    // The key also counts as pressed in its just pressed step, but no longer in its just released
    // step.
    const Seen expected[] = {
        {2, true, true, false}, {1, false, true, false}, {-1, false, false, true}, {0, false, false, false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].state, expected[i].state) << "step " << i;
        EXPECT_EQ(seen[i].justPressed, expected[i].justPressed) << "step " << i;
        EXPECT_EQ(seen[i].pressed, expected[i].pressed) << "step " << i;
        EXPECT_EQ(seen[i].justReleased, expected[i].justReleased) << "step " << i;
    }
}

TEST_F(KeyboardTest, NativeCodesAreCorrectedBeforeTheyReachAKey) {
    // The pair decides, not the key code alone: 64 without a character is INSERT, while 64 with
    // character 48 is NUMPADZERO. In the same way 222 is LBRACKET with 123 and FOUR with 52.
    const struct {
        int charCode, keyCode;
        std::int32_t key;  // the key that goes down, NONE for an ignored event
    } rows[] = {
        {0, 64, PxKey::INSERT},      {0, 69, PxKey::NONE},        {65, 65, PxKey::A},
        {0, 80, PxKey::F1},          {0, 90, PxKey::F11},         {48, 64, PxKey::NUMPADZERO},
        {57, 73, PxKey::NUMPADNINE}, {123, 222, PxKey::LBRACKET}, {0, 266, PxKey::DELETE},
        {52, 222, PxKey::FOUR},      {47, 79, PxKey::SLASH},      {0, 91, PxKey::NONE},
    };
    for (const auto& r : rows) {
        // Reset sends the previous row's key through just released, and the two updates bring it
        // to released. Without them a key of one row could still count in the next.
        keys->reset();
        keys->update();
        keys->update();
        // The stage takes the key code first, while the rows and the failure text give the
        // character code first.
        stage->keyDown(r.keyCode, r.charCode);
        keys->update();
        // With no key just pressed the query gives NONE, so the same comparison also serves the
        // rows whose event must be ignored.
        EXPECT_EQ(keys->firstJustPressed(), r.key) << r.charCode << "_" << r.keyCode;
        // No key just pressed could still leave one held, so an ignored event must also leave the
        // list of held keys empty.
        if (r.key == PxKey::NONE) {
            EXPECT_EQ(keys->getIsDown().size(), 0u);
        }
    }
    EXPECT_EQ(keys->_nativeCorrection.size(), 45u) << "the whole correction table";
    EXPECT_EQ(keys->getKey(64), nullptr) << "64 is not a key of its own";
}

TEST_F(KeyboardTest, QueriesTreatCodesWithoutAKeyAsNothingHeld) {
    stage->keyDown(PxKey::LEFT);
    stage->keyDown(PxKey::A, 'a');  // without its character, 65 would be the native code of END
    keys->update();
    // ANY and NONE are codes without a key of their own. checkStatus answers false for them even
    // while two keys are held, and NONE is not even RELEASED. Only the get_ANY queries look across
    // the keys.
    EXPECT_FALSE(keys->checkStatus(PxKey::ANY, InputState::PRESSED));
    EXPECT_FALSE(keys->checkStatus(PxKey::NONE, InputState::PRESSED));
    EXPECT_FALSE(keys->checkStatus(PxKey::NONE, InputState::RELEASED));
    EXPECT_TRUE(keys->pressed->get_ANY());
    EXPECT_TRUE(keys->justPressed->get_ANY());
    EXPECT_FALSE(keys->justReleased->get_ANY());

    // ANY and 91 add nothing to the result; LEFT, still just pressed after the single update,
    // makes it true. The same list without LEFT is false although keys are held.
    const std::vector<std::int32_t> withAny = {PxKey::ANY, 91, PxKey::LEFT};
    EXPECT_TRUE(keys->checkKeyArrayState(withAny, InputState::JUST_PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState(std::vector<std::int32_t>{PxKey::ANY, 91}, InputState::PRESSED));
    // A null list and an empty one both mean that no key matches.
    EXPECT_FALSE(keys->checkKeyArrayState(nullptr, InputState::PRESSED));
    EXPECT_FALSE(keys->checkKeyArrayState(std::vector<std::int32_t>{}, InputState::PRESSED));
    // One matching key is enough: B is up, A is down.
    EXPECT_TRUE(keys->anyPressed({PxKey::B, PxKey::A}));
    EXPECT_FALSE(keys->anyJustReleased({PxKey::A}));

    // Two keys held come back in key order (letters before arrows), whatever order they went down in.
    const auto down = keys->getIsDown();
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0]->ID, PxKey::A);
    EXPECT_EQ(down[1]->ID, PxKey::LEFT);
    // LEFT went down first, but the search follows key order, so A is found.
    EXPECT_EQ(keys->firstPressed(), PxKey::A);
    // With no key in the wanted state, the first-key queries give -1.
    EXPECT_EQ(keys->firstJustReleased(), -1);
}

// Losing focus does not drop a held key straight to released. The key is first seen as just
// released for one step, so code waiting for the release still gets it.
TEST_F(KeyboardTest, ResetAndFocusLossReleaseHeldKeysThroughJustReleased) {
    stage->keyDown(PxKey::SPACE);
    // Two updates take SPACE past just pressed to plainly held before the focus goes.
    keys->update();
    keys->update();
    keys->onFocusLost();
    keys->update();
    EXPECT_TRUE(keys->justReleased->get_SPACE()) << "a held key is seen going up after a reset";
    keys->update();
    EXPECT_FALSE(keys->pressed->get_SPACE());
    stage->keyDown(PxKey::SPACE);  // a repeat of the still-held key counts as a new press
    keys->update();
    EXPECT_TRUE(keys->justPressed->get_SPACE());
}

// With no key held, record gives nullopt rather than an empty list. Otherwise each entry pairs a
// key's code with its state, here 32 for SPACE and 2 for just pressed.
TEST_F(KeyboardTest, RecordListsHeldKeysAndPlaybackWritesThem) {
    EXPECT_EQ(keys->record(), std::nullopt);
    stage->keyDown(PxKey::SPACE);
    keys->update();
    using pxe::system::replay::CodeValuePair;
    EXPECT_EQ(keys->record(), (std::vector<CodeValuePair>{{32, 2}}));

    PxKeyboard other;
    // The states are readable at once, with no update in between. Playback sets only the current
    // state, so last is still RELEASED.
    other.playback({{PxKey::Z, InputState::PRESSED}, {PxKey::ENTER, InputState::JUST_PRESSED}});
    EXPECT_TRUE(other.pressed->get_Z());
    EXPECT_TRUE(other.justPressed->get_ENTER());
    EXPECT_EQ(other.getKey(PxKey::Z)->last, InputState::RELEASED);
}

TEST_F(KeyboardTest, DisabledKeyboardIgnoresEventsButStillStopsPreventedKeys) {
    bool laterListenerHeard = false;
    // Added after the keyboard's own listener, so it is called second and hears TAB only if the
    // keyboard lets the event through.
    stage->addEventListener(kit::KeyboardEvent::KEY_DOWN, [&](kit::Event&) { laterListenerHeard = true; });
    keys->preventDefaultKeys = {PxKey::TAB};
    keys->enabled = false;
    stage->keyDown(PxKey::TAB);
    keys->update();
    EXPECT_FALSE(keys->pressed->get_TAB());
    EXPECT_FALSE(laterListenerHeard) << "the prevented key's event was not stopped";

    // The keyboard is still disabled here, which shows that only the codes in preventDefaultKeys
    // are stopped.
    stage->keyDown(PxKey::A, 'a');
    EXPECT_TRUE(laterListenerHeard) << "other keys still pass";
    keys->enabled = true;
    stage->keyDown(PxKey::TAB);
    keys->update();
    EXPECT_TRUE(keys->justPressed->get_TAB());
}

// The event carries native code 64 without a character, which resolves to INSERT, and the list is
// compared with that result.
TEST_F(KeyboardTest, InKeyArrayComparesTheResolvedCode) {
    kit::KeyboardEvent insert(kit::KeyboardEvent::KEY_DOWN, 0, 64);
    const std::vector<std::int32_t> list = {PxKey::INSERT};
    EXPECT_TRUE(keys->inKeyArray(&list, insert));
    const std::vector<std::int32_t> any = {PxKey::ANY};
    // ANY in the list matches whatever code the event has, here 1. A null list matches nothing.
    EXPECT_TRUE(keys->inKeyArray(&any, kit::KeyboardEvent(kit::KeyboardEvent::KEY_DOWN, 0, 1)));
    EXPECT_FALSE(keys->inKeyArray(nullptr, insert));
}

// Two cases in a row: a destroyed keyboard that can still be updated and queried, then one whose
// memory is gone. The last event has no expectation; it is enough that sending it does not touch
// the freed object.
TEST_F(KeyboardTest, DestroyedKeyboardAndAFreedOneIgnoreLaterEvents) {
    keys->destroy();
    stage->keyDown(PxKey::A, 'a');
    keys->update();
    EXPECT_FALSE(keys->pressed->get_A());
    keys.reset();
    stage->keyDown(PxKey::B, 'b');  // no listener of the freed keyboard is left to run
}

}  // namespace

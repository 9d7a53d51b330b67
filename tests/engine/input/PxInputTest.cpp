// PxInput: the four states through press, release, update and reset, one update step at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/PxInput.hpp"
#include "engine/input/gamepad/PxGamepadButton.hpp"

using pxe::input::PxInput;
namespace InputState = pxe::input::InputState;

namespace {

// One update step: the events that arrive before it ('d' press, 'u' release, 'r' reset), then update, then
// the state the game sees.
struct Step {
    // Applied from left to right before a single update; an empty string is a step in which
    // nothing arrives.
    std::string events;
    // -1 is just released, 0 released, 1 pressed and 2 just pressed.
    std::int32_t seen;
};

struct InputCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(PxInput, StatesAdvanceOnceEachUpdateStep) {
    // The order of events within a step matters. For an input that is up, "du" ends in a release
    // and shows -1; for one that is held, "ud" ends in a fresh press and shows 2 again.
    const std::vector<InputCase> cases = {
        {"tap held over steps", {{"", 0}, {"d", 2}, {"", 1}, {"", 1}, {"u", -1}, {"", 0}}},
        {"down and up between two steps shows only the release", {{"du", -1}, {"", 0}}},
        {"up and down again while held shows only the new press", {{"d", 2}, {"", 1}, {"ud", 2}, {"", 1}}},
        {"a repeated down while held stays pressed", {{"d", 2}, {"d", 1}, {"d", 1}}},
        {"a release while up stays released", {{"u", 0}, {"uu", 0}}},
        {"a press just before the update is seen in that step", {{"d", 2}, {"d", 1}}},
        {"reset skips the just-released step", {{"d", 2}, {"r", 0}, {"", 0}}},
        {"reset after a release mid-step", {{"d", 2}, {"ur", 0}}},
    };
    for (const auto& c : cases) {
        // A new input for each case, so no state carries over from the one before.
        PxInput input(32);
        int step = 0;
        for (const auto& s : c.steps) {
            for (char e : s.events) {
                if (e == 'd') input.press();
                if (e == 'u') input.release();
                if (e == 'r') input.reset();
            }
            input.update();
            EXPECT_EQ(input.current, s.seen) << c.name << ", step " << step;
            // Update brings last level with current, so the two differ only between an event and
            // the next update.
            EXPECT_EQ(input.last, input.current) << c.name << ", step " << step;
            ++step;
        }
    }
}

// Each event moves the old current into last. With no update in between, press, release, release
// gives current 2, -1, 0 and last 0, 2, -1.
TEST(PxInput, WithoutUpdatesTheJustStatesStay) {
    PxInput input(1);
    input.press();
    EXPECT_EQ(input.current, InputState::JUST_PRESSED);
    EXPECT_EQ(input.last, InputState::RELEASED);
    input.release();
    EXPECT_EQ(input.current, InputState::JUST_RELEASED);
    EXPECT_EQ(input.last, InputState::JUST_PRESSED);
    input.release();
    EXPECT_EQ(input.current, InputState::RELEASED) << "release of an input already on its way up";
    EXPECT_EQ(input.last, InputState::JUST_RELEASED);
}

TEST(PxInput, PropertiesAndHasStateAgreeForEveryState) {
    struct Row {
        // Set directly on the input below, so each state is tested without the events that
        // normally lead to it.
        std::int32_t current;
        // The just states are part of the wider ones: just pressed also counts as pressed, and
        // just released as released, but not the other way round.
        bool justReleased, released, pressed, justPressed;
    };
    const Row rows[] = {
        {InputState::JUST_RELEASED, true, true, false, false},
        {InputState::RELEASED, false, true, false, false},
        {InputState::PRESSED, false, false, true, false},
        {InputState::JUST_PRESSED, false, false, true, true},
    };
    for (const auto& r : rows) {
        pxe::input::gamepad::PxGamepadButton input(7);
        input.current = r.current;
        EXPECT_EQ(input.get_justReleased(), r.justReleased) << r.current;
        EXPECT_EQ(input.get_released(), r.released) << r.current;
        EXPECT_EQ(input.get_pressed(), r.pressed) << r.current;
        EXPECT_EQ(input.get_justPressed(), r.justPressed) << r.current;
        EXPECT_EQ(input.hasState(InputState::JUST_RELEASED), r.justReleased) << r.current;
        EXPECT_EQ(input.hasState(InputState::RELEASED), r.released) << r.current;
        EXPECT_EQ(input.hasState(InputState::PRESSED), r.pressed) << r.current;
        EXPECT_EQ(input.hasState(InputState::JUST_PRESSED), r.justPressed) << r.current;
        // 3 and -2 lie one step outside the range of states, -1 to 2, and must match nothing.
        EXPECT_FALSE(input.hasState(3)) << r.current;
        EXPECT_FALSE(input.hasState(-2)) << r.current;
    }
}

}  // namespace

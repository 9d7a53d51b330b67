// MenuBox and MenuItem in a running game: selection with wrapping and its sounds, confirm and dimmed
// entries, value entries and their callbacks, the bounds of the default index, forced values, the layout,
// the cursor, and the fly-in timing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/text/PxText.hpp"
#include "game/helpers/MenuBox.hpp"
#include "kit/Sound.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

using helpers::MenuBox;
using helpers::MenuItem;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using pxe::text::PxTextBorderStyle;

// Builds an empty box on the running state. The box joins the state only through fill() or an add
// in the test, so entries and cursor can be set up first.
class MenuBoxTest : public screens::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startGame();
        state = PxG::get_state();
        box = std::make_shared<MenuBox>(*state);
    }
    // Each entry records its choices as "name:value".
    MenuItem::Callback recorder(const std::string& name) {
        // A fixed entry passes its own name as the value, so choosing "A" records "A:A". The
        // callback writes to the fixture's list, which has to outlive the box's use of it.
        return [this, name](const std::string& value) { calls.push_back(name + ":" + value); };
    }
    void fill(const std::vector<std::string>& names) {
        for (const auto& name : names) box->addItem(name, recorder(name));
        state->add(box);
    }
    // Tells a restarted sound from one that merely goes on, which the playing flag cannot do.
    static double position(const helpers::SoundBank::Sound& sound) { return sound->channel()->position(); }
    const helpers::SoundBank::Sound& blip() const { return Reg::soundBank->sndBlip; }

    std::shared_ptr<pxe::PxState> state;
    std::shared_ptr<MenuBox> box;
    std::vector<std::string> calls;
};

TEST_F(MenuBoxTest, UpAndDownWrapAtBothEndsAndEachMoveRestartsTheBlip) {
    fill({"A", "B", "C"});
    EXPECT_EQ(box->get__currentIndex(), 0);

    press(PxKey::UP);
    EXPECT_EQ(box->get__currentIndex(), 2) << "up on the first entry selects the last";
    ASSERT_TRUE(blip()->get_playing());
    // Lets the blip get past 20 before the next move. That move takes a single step of 1/60 s,
    // about 16.7 ms, so a position below 20 afterwards means that it started again.
    stage->advance(25);
    ASSERT_GT(position(blip()), 20);

    keyDown(PxKey::DOWN);
    runSteps(1);
    EXPECT_EQ(box->get__currentIndex(), 0) << "down on the last entry selects the first";
    EXPECT_LT(position(blip()), 20) << "a sounding blip starts again";
    keyUp(PxKey::DOWN);
    runSteps(1);

    press(PxKey::DOWN);
    EXPECT_EQ(box->get__currentIndex(), 1);
    keyDown(PxKey::DOWN);
    runSteps(5);
    EXPECT_EQ(box->get__currentIndex(), 2) << "a held direction moves once";
    // Moving the selection calls no entry's callback.
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuBoxTest, ConfirmChoosesOnlyAFullyOpaqueEntryWithTheSelectSound) {
    fill({"A", "B"});
    press(PxKey::SPACE);
    EXPECT_EQ(calls, std::vector<std::string>{"A:A"});
    EXPECT_TRUE(Reg::soundBank->sndSelect->get_playing());
    // Silences the first confirmation, so that the check after the second press concerns that
    // press alone.
    Reg::soundBank->sndSelect->stop();

    box->disableIndex(1);
    EXPECT_DOUBLE_EQ(box->getValueAt(1)->alpha, 0.2);
    press(PxKey::DOWN);
    press(PxKey::C);
    EXPECT_EQ(calls, std::vector<std::string>{"A:A"}) << "a dimmed entry is not chosen";
    EXPECT_FALSE(Reg::soundBank->sndSelect->get_playing());

    // Indices outside the list are ignored.
    box->disableIndex(-1);
    // With two entries, 2 is the first index past the end.
    box->disableIndex(2);
    EXPECT_DOUBLE_EQ(box->getValueAt(0)->alpha, 1.0);
    EXPECT_EQ(box->getValueAt(-1), nullptr);
    EXPECT_EQ(box->getValueAt(2), nullptr);
}

TEST_F(MenuBoxTest, LeftAndRightCycleValueEntriesAndLeaveFixedOnesAlone) {
    box->addItem("Back", recorder("back"));
    const auto music = box->addValueItem({"On", "Off"}, recorder("music"), "Music: ", "", 1);
    state->add(box);
    EXPECT_EQ(music->get_text(), "Music: Off") << "the default index is shown first";
    EXPECT_EQ(calls, std::vector<std::string>{"music:Off"}) << "called once while built";

    // "Back" is still selected, so these two presses must not reach the music entry below it.
    press(PxKey::RIGHT);
    press(PxKey::LEFT);
    EXPECT_EQ(box->getValueAt(0)->get_text(), "Back");
    EXPECT_EQ(calls.size(), 1u) << "a fixed entry ignores left and right";

    press(PxKey::DOWN);
    // From "Off" at index 1, right wraps to "On", right again gives "Off", and left wraps back to
    // "On" or steps to it. Each change calls the callback, which with the call during building
    // makes four.
    press(PxKey::RIGHT);
    EXPECT_EQ(music->get_text(), "Music: On") << "right wraps to the first value";
    press(PxKey::RIGHT);
    press(PxKey::LEFT);
    EXPECT_EQ(calls, (std::vector<std::string>{"music:Off", "music:On", "music:Off", "music:On"}));
}

TEST_F(MenuBoxTest, ADefaultIndexOutsideTheValuesIsRefused) {
    // Two values allow the indices 0 and 1, so 2 is the nearest refused one.
    for (const int index : {2, 5, -1}) {
        try {
            box->addValueItem({"On", "Off"}, recorder("x"), "", "", index);
            ADD_FAILURE() << index << " accepted";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "DefaultIndex out of bounds!") << index;
        }
    }
    // The refusal comes before an entry is added or its callback called, so the box is left as it
    // was.
    EXPECT_EQ(box->get__numItems(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuBoxTest, AForcedValueIsTheOnlyOneLeftAndWidensTheBox) {
    const auto key = box->addValueItem({"C", "X", "R"}, recorder("key"), "Jump: ");
    state->add(box);
    // Building a value entry already calls its callback; clearing leaves only what happens from
    // here on.
    calls.clear();
    key->forceValue("Backspace");
    EXPECT_EQ(key->get_text(), "Jump: Backspace");
    EXPECT_DOUBLE_EQ(box->get__maxWidth(), key->get_width()) << "the box measured the entry again";

    press(PxKey::RIGHT);
    press(PxKey::LEFT);
    EXPECT_EQ(key->get_text(), "Jump: Backspace") << "no other value to move to";
    // Neither forcing the value nor left and right on a single value calls the callback;
    // confirming does.
    EXPECT_TRUE(calls.empty());
    press(PxKey::SPACE);
    EXPECT_EQ(calls, std::vector<std::string>{"key:Backspace"});
}

TEST_F(MenuBoxTest, TheWidestEntryIsCentredAndTheCursorSitsLeftOfTheSelection) {
    box->addItem("Quit", recorder("quit"));
    box->addItem("Restart Level", recorder("restart"));  // 61 pixels wide
    box->addItem("Yes", recorder("yes"));
    auto cursor = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/cursor.png"));
    box->setCursor(cursor);
    box->positionBox(208, 120);
    state->add(box);

    const auto first = box->getValueAt(0), second = box->getValueAt(1), third = box->getValueAt(2);
    ASSERT_DOUBLE_EQ(box->get__maxWidth(), 61);
    // Half of 61 is 30.5, and 208 - 30.5 = 177.5 comes out as the whole pixel 178.
    EXPECT_DOUBLE_EQ(first->x, 178);
    EXPECT_DOUBLE_EQ(first->y, 120);
    EXPECT_DOUBLE_EQ(cursor->y, 122);
    // Half a pixel lower, the centred cursor is taken down to a whole pixel.
    box->positionBox(208, 120.5);
    EXPECT_DOUBLE_EQ(first->y, 120.5);
    EXPECT_DOUBLE_EQ(second->x, 178) << "left-aligned";
    // Rows are 12 high with 4 between them, so they start 16 apart: 120.5, 136.5 and 152.5. No gap
    // follows the last row, which gives a height of 44.
    EXPECT_DOUBLE_EQ(second->y, 120.5 + 12 + 4);
    EXPECT_DOUBLE_EQ(third->y, 120.5 + 2 * (12 + 4));
    EXPECT_DOUBLE_EQ(box->get_height(), 3 * 12 + 2 * 4);

    EXPECT_DOUBLE_EQ(cursor->x, 178 - 8 - 2);
    EXPECT_DOUBLE_EQ(cursor->y, 122) << "floor(120.5 + 6 - 4)";
    EXPECT_EQ(first->borderStyle, PxTextBorderStyle::SHADOW);
    // 0xFFFF004D does not fit a signed 32-bit integer, so the colour goes through int32_t to
    // uint32_t to compare the same bits as unsigned values.
    EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(first->borderColor)), 0xFFFF004Du);
    EXPECT_EQ(second->borderStyle, PxTextBorderStyle::NONE);

    press(PxKey::DOWN);
    // The second row starts at 136.5, and floor(136.5 + 6 - 4) = 138.
    EXPECT_DOUBLE_EQ(cursor->y, 138);
    EXPECT_EQ(first->borderStyle, PxTextBorderStyle::NONE);
    EXPECT_EQ(second->borderStyle, PxTextBorderStyle::SHADOW);
    EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(second->borderColor)), 0xFFFF004Du);
    // A scroll factor of zero keeps the menu in its place on the screen while the camera moves.
    EXPECT_EQ(first->scrollFactor->x, 0);
    EXPECT_EQ(cursor->scrollFactor->y, 0);

    box->hide();
    EXPECT_FALSE(first->visible);
    EXPECT_FALSE(cursor->visible);
    // Hiding affects drawing, not input: the selection goes from 1 to 2 unseen.
    press(PxKey::DOWN);
    EXPECT_EQ(box->get__currentIndex(), 2) << "a hidden box still moves its selection";
    box->show();
    EXPECT_TRUE(third->visible);
    EXPECT_TRUE(cursor->visible);
}

TEST_F(MenuBoxTest, AReplacedCursorLeavesTheStateAndIsReleasedOnce) {
    fill({"A"});
    // A box has a cursor of its own from the start. It is a member of the state by now, so
    // setCursor has to swap the two there as well.
    const auto placeholder = box->get__cursor();
    ASSERT_TRUE(isMember(*state, placeholder));
    auto cursor = std::make_shared<pxe::PxSprite>(0, 0, std::string("assets/images/cursor.png"));
    box->setCursor(cursor);
    EXPECT_FALSE(isMember(*state, placeholder));
    EXPECT_FALSE(placeholder->exists) << "released";
    EXPECT_TRUE(isMember(*state, cursor));
    runSteps(2);
    // The state ends without touching the released cursor again.
    PxG::switchState(std::make_shared<pxe::PxState>());
    runSteps(1);
    EXPECT_FALSE(cursor->exists);
}

TEST_F(MenuBoxTest, FlyInRaisesEntriesOneTenthOfASecondApartAndSignalsOnceAtTheEnd) {
    fill({"A", "B", "C"});
    box->positionBox(208, 100);
    // The resting positions are read before the fly-in, which first shifts each entry down by 240.
    std::vector<double> laidOut;
    for (int i = 0; i < 3; ++i) laidOut.push_back(box->getValueAt(i)->y);
    int flown = 0;
    box->sigFlownIn.add([&flown] { ++flown; });

    box->flyInOptions();
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(box->getValueAt(i)->y, laidOut[i] + 240) << i;

    // Step n ends at n / 60 s; an entry moves from the step after its delay has run out and lands 0.5 s
    // after the delay.
    struct Row {
        // Steps count from the start of the fly-in, and flown is the total number of signals so
        // far.
        int step;
        bool moving[3];
        bool landed[3];
        int flown;
    };
    // The delays are 0, 0.1 and 0.2 s, or 0, 6 and 12 steps, and a flight takes 30, so landings
    // fall at about steps 30, 36 and 42. The rows stay clear of those edges by at least a step.
    // Step 90 shows that nothing moves or signals again.
    const Row rows[] = {
        {5, {true, false, false}, {false, false, false}, 0},
        {8, {true, true, false}, {false, false, false}, 0},
        {14, {true, true, true}, {false, false, false}, 0},
        {31, {true, true, true}, {true, false, false}, 0},
        {41, {true, true, true}, {true, true, false}, 0},
        {43, {true, true, true}, {true, true, true}, 1},
        {90, {true, true, true}, {true, true, true}, 1},
    };
    int step = 0;
    for (const auto& row : rows) {
        // Runs only the difference, for example 3 steps from row 5 to row 8.
        runSteps(row.step - step);
        step = row.step;
        for (int i = 0; i < 3; ++i) {
            const double y = box->getValueAt(i)->y;
            // True once the entry has left its starting point, so it remains true after landing.
            EXPECT_EQ(y < laidOut[i] + 240, row.moving[i]) << "step " << row.step << " entry " << i;
            // An exact comparison: the entry must end on its resting position, not close to it.
            EXPECT_EQ(y == laidOut[i], row.landed[i]) << "step " << row.step << " entry " << i;
        }
        EXPECT_EQ(flown, row.flown) << "step " << row.step;
    }
}

}  // namespace

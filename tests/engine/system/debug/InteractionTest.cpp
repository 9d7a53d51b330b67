// The tools window: its layout, key timing, pointer selection by area and by click, Control toggling,
// Shift-dragging and erasing.
#include <gtest/gtest.h>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/system/debug/PxDebugger.hpp"
#include "engine/system/debug/interaction/Interaction.hpp"
#include "engine/system/debug/interaction/tools/Eraser.hpp"
#include "engine/system/debug/interaction/tools/Mover.hpp"
#include "engine/system/debug/interaction/tools/Pointer.hpp"
#include "engine/system/debug/tooltip/Tooltip.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "tests/engine/system/debug/DebugSupport.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using pxe::PxG;
using pxe::PxObject;
using pxe::PxSprite;
using pxe::PxState;
using pxe::group::PxGroup;
using pxe::math::PxRect;
using pxe::system::debug::PxDebugger;
using pxe::system::debug::interaction::Interaction;
using pxe::system::debug::interaction::tools::Eraser;
using pxe::system::debug::interaction::tools::Mover;
using pxe::system::debug::interaction::tools::Pointer;
using pxe::system::debug::tooltip::Tooltip;

// Builds a running game with a tools window over it, sends mouse and key events through the stage
// and calls the window's update() by hand, so each test decides how many updates see an input.
// Events change the window's key and pointer state; update() then lets the tools act on it. The
// tools work on one shared selection, which the pointer fills, the mover shifts and the eraser
// kills or removes. This helper makes a square sprite placed by its top left corner, so
// sprite(100, 100) covers 100 to 120 on both axes.
std::shared_ptr<PxSprite> sprite(double x, double y, double size = 20) {
    auto s = std::make_shared<PxSprite>(x, y);
    s->width = s->height = size;
    return s;
}

// A game of 416 x 240 at zoom 2 on an 832 x 480 stage, showing a state the test fills; the debugger shown
// and the tools window over an overlay root.
class InteractionTest : public harness::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The window count and the tooltips are static and outlive a test, so they are cleared
        // before this test's window is created.
        debugsupport::resetOverlay();
        debugsupport::registerOverlayAssets();
        start(harness::given(state));
        runSteps(1);
        // Starting a game binds PxG::save itself, so the memory store is put in afterwards, and
        // before the window is created.
        debugsupport::useMemorySave();
        stage->addChild(overlay);
        // Must precede Interaction::create(), whose tool buttons register their tooltips.
        Tooltip::init(overlay);
        tools = Interaction::create(overlay);
        overlay->addChild(tools);
        PxG::debugger->visible = true;
        stage->nextFrame();
    }
    void TearDown() override {
        // The window goes before the game it works on. One test has already destroyed it by then,
        // so destroy() has to bear a second call.
        tools->destroy();
        debugsupport::resetOverlay();
        GameTest::TearDown();
    }

    // A press and release at world (x, y): a click, with the pointer's position updated as the stage sends
    // it (world pixels are 2 stage pixels; the active cursor shifts the pointer by half its size).
    void press(double x, double y) {
        stage->mouseMove(2 * x, 2 * y);
        stage->mouseDown(2 * x, 2 * y);
        // Press and release each get an update of their own, so a click costs two updates and the
        // tools see both halves.
        tools->update();
    }
    void release(double x, double y) {
        stage->mouseMove(2 * x, 2 * y);
        stage->mouseUp(2 * x, 2 * y);
        tools->update();
    }
    void click(double x, double y) {
        press(x, y);
        release(x, y);
    }
    bool selected(const std::shared_ptr<PxSprite>& s) const {
        const auto& m = tools->selectedItems->members();
        return std::find(m.begin(), m.end(), s) != m.end();
    }

    std::shared_ptr<PxState> state = std::make_shared<PxState>();
    // The root for the window under test only. PxG::debugger is a separate object, and its visible
    // flag is the one that decides whether the tools react.
    std::shared_ptr<PxDebugger> overlay = std::make_shared<PxDebugger>();
    std::shared_ptr<Interaction> tools;
};

TEST_F(InteractionTest, ThreeToolsMakeA55By35WindowWithTwoButtons) {
    EXPECT_EQ(tools->get_width(), 55);
    EXPECT_EQ(tools->get_height(), 35);
    EXPECT_EQ(tools->x(), 2);
    EXPECT_EQ(tools->y(), 100);
    const auto pointer = tools->getTool<Pointer>();
    const auto mover = tools->getTool<Mover>();
    ASSERT_TRUE(pointer && mover && tools->getTool<Eraser>());
    EXPECT_EQ(pointer->button->x(), 10);
    EXPECT_EQ(mover->button->x(), 30);
    EXPECT_EQ(pointer->button->y(), 20);
    EXPECT_EQ(tools->getTool<Eraser>()->button, nullptr);
    EXPECT_DOUBLE_EQ(pointer->button->alpha(), 0.3);  // no tool active: every button dimmed
    // Two for three tools: the eraser has no button and therefore no tooltip.
    ASSERT_EQ(Tooltip::tooltips().size(), 2u);
    EXPECT_EQ(Tooltip::tooltips()[0]->text()->text(), "Pointer");
    EXPECT_EQ(Tooltip::tooltips()[1]->text()->text(), "Mover (Shift)");

    // A fourth tool with a button goes to x 70 and widens the window to 80.
    auto extra = std::make_shared<Pointer>();
    tools->addTool(extra);
    // Buttons stand at 10 + 20 times the tool's index. The eraser takes index 2 although it shows
    // no button, so the fourth tool lands on 10 + 20 * 3 = 70 and not on 50.
    EXPECT_EQ(extra->button->x(), 70);
    EXPECT_EQ(tools->get_width(), 80);
}

TEST_F(InteractionTest, ToolButtonsSwitchToolsAndTheActiveOneOff) {
    const auto pointer = tools->getTool<Pointer>();
    const auto mover = tools->getTool<Mover>();
    pointer->onButtonClicked();
    EXPECT_EQ(tools->activeTool, pointer);
    EXPECT_DOUBLE_EQ(pointer->button->alpha(), 1.0);
    EXPECT_FALSE(PxG::mouse->get_useSystemCursor());
    EXPECT_TRUE(tools->customCursor()->visible());
    mover->onButtonClicked();
    EXPECT_EQ(tools->activeTool, mover);
    EXPECT_DOUBLE_EQ(pointer->button->alpha(), 0.3);
    // Clicking the active tool again leaves no tool at all, and the system cursor has to come back
    // together with the custom one's hiding, or the user would be left without a pointer.
    mover->onButtonClicked();
    EXPECT_EQ(tools->activeTool, nullptr);
    EXPECT_TRUE(PxG::mouse->get_useSystemCursor());
    EXPECT_FALSE(tools->customCursor()->visible());
}

TEST_F(InteractionTest, KeyCountsAsJustPressedInTheSecondUpdateAfterItsRelease) {
    EXPECT_FALSE(tools->keyJustPressed(46));  // never released
    stage->keyDown(46);
    EXPECT_TRUE(tools->keyPressed(46));
    stage->keyUp(46);
    EXPECT_FALSE(tools->keyPressed(46));
    const bool expected[] = {false, true, false, false};  // read by the tools during update 1, 2, 3, 4
    for (std::size_t step = 0; step < std::size(expected); ++step) {
        // Asked before each update, as a tool would ask during it. The release is not yet visible
        // in the first, reads true in the second and is gone in the third, so one key press acts
        // exactly once.
        EXPECT_EQ(tools->keyJustPressed(46), expected[step]) << "update " << step + 1;
        tools->update();
    }
}

TEST_F(InteractionTest, DeleteKillsTheSelectionOnceOnTheSecondUpdate) {
    auto a = sprite(10, 10);
    auto b = sprite(50, 10);
    state->add(a);
    state->add(b);
    // Fills the shared selection directly, so the test depends on the Delete key (46) alone and
    // not on the pointer tool.
    tools->selectedItems->add(a);
    stage->keyDown(46);
    stage->keyUp(46);
    tools->update();
    EXPECT_TRUE(a->alive);
    tools->update();
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(a->exists);
    EXPECT_EQ(tools->selectedItems->length(), 0);  // the selection was emptied
    // A fresh selection shows that the earlier release is used up: a key still reported as pressed
    // would kill b in the next update.
    tools->selectedItems->add(b);
    tools->update();
    EXPECT_TRUE(b->alive);
}

TEST_F(InteractionTest, SelectionAreaIsTheSameWhicheverWayItIsDragged) {
    const auto pointer = tools->getTool<Pointer>();
    pointer->onButtonClicked();
    const struct {
        double fromX, fromY, toX, toY;
    } drags[] = {{10, 20, 40, 60}, {40, 60, 10, 20}, {40, 20, 10, 60}};
    for (const auto& d : drags) {
        // Sets the world pointer directly instead of going through the stage, which keeps zoom and
        // cursor offset out of the numbers.
        tools->pxePointer->set(d.fromX, d.fromY);
        pointer->startSelection();
        tools->pxePointer->set(d.toX, d.toY);
        pointer->update();
        const auto& area = pointer->selectionArea();
        // The corner is the smaller coordinate and the size the absolute difference. From (40, 60)
        // to (10, 20) that is x 10, y 20, width 30, height 40, the same as for the opposite drag.
        EXPECT_EQ((std::array<double, 4>{area.x, area.y, area.width, area.height}),
                  (std::array<double, 4>{10, 20, 30, 40}));
        // Drops the drag without selecting, so the next case starts from a clean state.
        pointer->cancelSelection();
    }
}

TEST_F(InteractionTest, AreaSearchFindsVisibleSpritesOverlappingStrictlyTopmostFirst) {
    auto below = sprite(0, 0);
    auto above = sprite(10, 10);
    auto touching = sprite(20, 0);  // its left edge is the area's right edge
    auto hidden = sprite(0, 0);
    hidden->visible = false;
    auto gone = sprite(0, 0);
    gone->exists = false;
    auto hiddenGroup = std::make_shared<PxGroup>();
    hiddenGroup->add(sprite(0, 0));
    hiddenGroup->visible = false;
    auto nested = std::make_shared<PxGroup>();
    auto deep = sprite(5, 5);
    nested->add(deep);
    // The order matters here: later members lie on top, so the search has to run backwards through
    // the list and into groups at their own place.
    for (const std::shared_ptr<pxe::PxBasic>& member : std::initializer_list<std::shared_ptr<pxe::PxBasic>>{
             below, nested, above, touching, hidden, gone, hiddenGroup})
        state->add(member);
    auto sub = std::make_shared<pxe::PxSubState>();
    auto inSub = sprite(15, 15);
    sub->add(inSub);
    state->subState = sub;

    std::vector<std::shared_ptr<PxObject>> found;
    Interaction::findItemsWithinState(found, state, PxRect(0, 0, 20, 20));
    // The sprite inside the nested group appears between its neighbours, and what the sub state
    // holds follows after the state's own finds.
    EXPECT_EQ(found, (std::vector<std::shared_ptr<PxObject>>{above, deep, below, inSub}));

    found.clear();  // a point selects the sprites strictly containing it
    Interaction::findItemsWithinState(found, state, PxRect(12, 12, 0, 0));
    // At (12, 12) the squares starting at 0, 5 and 10 all contain the point, while the one in the
    // sub state starts at 15 and drops out.
    EXPECT_EQ(found, (std::vector<std::shared_ptr<PxObject>>{above, deep, below}));
    state->subState = nullptr;
}

TEST_F(InteractionTest, ClicksReplaceTheSelectionAndControlClicksToggleIt) {
    auto a = sprite(100, 100);
    auto b = sprite(160, 100);
    state->add(a);
    state->add(b);
    tools->getTool<Pointer>()->onButtonClicked();

    // Five pixels inside the sprite's corner at (100, 100); press() doubles this to stage position
    // (210, 210).
    click(105, 105);
    EXPECT_TRUE(selected(a));
    click(165, 105);  // without Control: replaced
    EXPECT_FALSE(selected(a));
    EXPECT_TRUE(selected(b));

    // Key 17 is Control. It stays down over the next three clicks, which add, remove and miss in
    // turn.
    stage->keyDown(17);
    click(105, 105);  // Control: added
    EXPECT_TRUE(selected(a) && selected(b));
    click(165, 105);  // Control on a selected one: taken out
    EXPECT_TRUE(selected(a));
    EXPECT_FALSE(selected(b));
    click(300, 200);  // empty space with Control: kept
    EXPECT_TRUE(selected(a));
    stage->keyUp(17);
    click(300, 200);  // without: cleared
    EXPECT_FALSE(selected(a));
}

TEST_F(InteractionTest, PressesOnTheOverlayAreNotWorldPresses) {
    // Covers world (0, 50) to (100, 150). The press below, at stage (20, 110), is world (10, 55)
    // and so lies over this sprite: it would be selected if the overlay let the press through.
    auto a = sprite(0, 50, 100);
    state->add(a);
    tools->getTool<Pointer>()->onButtonClicked();
    // The tools window lies at stage (2, 100), inside the overlay root: a press there is the overlay's.
    stage->mouseMove(20, 110);
    stage->mouseDown(20, 110);
    // Read before update(), straight after the event, to show that the press was never recorded
    // instead of being recorded and then dropped.
    EXPECT_FALSE(tools->pointerJustPressed);
    stage->mouseUp(20, 110);
    tools->update();
    EXPECT_FALSE(selected(a));
}

TEST_F(InteractionTest, ShiftDragMovesTheSelectionAndAbandonsTheRubberBand) {
    auto a = sprite(100, 100);
    auto other = sprite(200, 100);
    state->add(a);
    state->add(other);
    tools->getTool<Pointer>()->onButtonClicked();
    click(105, 105);
    ASSERT_TRUE(selected(a));

    // Key 16 is Shift. The pointer stays the active tool throughout, so the mover has to act
    // without having been activated.
    stage->keyDown(16);
    press(200, 105);  // over the other sprite: with Shift it starts a drag, not a selection
    stage->mouseMove(2 * 230, 2 * 125);
    tools->update();
    release(230, 125);
    stage->keyUp(16);
    // The drag runs from (200, 105) to (230, 125), an offset of 30 and 20 that is added to the
    // sprite's own position. The release at the same point adds nothing more.
    EXPECT_EQ(a->x, 130);
    EXPECT_EQ(a->y, 120);
    EXPECT_EQ(other->x, 200);
    EXPECT_TRUE(selected(a));
    EXPECT_FALSE(selected(other));
    EXPECT_FALSE(tools->getTool<Pointer>()->selectionHappening());
}

TEST_F(InteractionTest, EraserWithShiftEmptiesTheSlotsAtAnyDepthWithoutItOnlyKills) {
    auto outer = std::make_shared<PxGroup>();
    auto inner = std::make_shared<PxGroup>();
    // Placed twice, in the inner group and directly in the state, so the erasing has to search the
    // whole tree and cannot stop at the first hit.
    auto erased = sprite(0, 0);
    auto kept = sprite(0, 0);
    inner->add(erased);
    outer->add(inner);
    state->add(outer);
    state->add(erased);
    state->add(kept);

    tools->selectedItems->add(kept);
    // False asks for killing only: the sprite is dead afterwards but keeps its slot in the state.
    tools->getTool<Eraser>()->doDeletion(false);
    EXPECT_FALSE(kept->alive);
    EXPECT_EQ(state->members().back(), kept);  // only killed

    tools->selectedItems->add(erased);
    stage->keyDown(16);
    tools->getTool<Eraser>()->onButtonClicked();  // activating the eraser erases and leaves no tool
    EXPECT_EQ(tools->activeTool, nullptr);
    EXPECT_FALSE(erased->exists);
    EXPECT_EQ(inner->members().size(), 1u);
    EXPECT_EQ(inner->members()[0], nullptr);
    const auto& slots = state->members();
    EXPECT_EQ(std::count(slots.begin(), slots.end(), erased), 0);
    // The outer group, the emptied slot and the killed sprite. Keeping the length means the other
    // members' indices do not shift.
    EXPECT_EQ(slots.size(), 3u);  // slots emptied, not closed up
}

TEST_F(InteractionTest, DestroyingTheWindowLeavesTheSelectedObjectsAlone) {
    auto a = sprite(100, 100);
    state->add(a);
    tools->selectedItems->add(a);
    tools->destroy();
    EXPECT_TRUE(a->exists);  // the selection only referred to it
    // Checks that the sprite was not destroyed along with the selection group, since a group that
    // owned its members would take them down with it.
    EXPECT_NE(a->scale, nullptr);
    EXPECT_EQ(state->members().back(), a);
}

TEST_F(InteractionTest, NothingReactsWhileTheDebuggerIsHidden) {
    auto a = sprite(100, 100);
    state->add(a);
    // The tool is activated while the debugger still shows, so only the visible flag differs from
    // the test in which the same click at (105, 105) selects the sprite.
    tools->getTool<Pointer>()->onButtonClicked();
    PxG::debugger->visible = false;
    click(105, 105);
    EXPECT_FALSE(selected(a));
}

}  // namespace

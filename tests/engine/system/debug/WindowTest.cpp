// Debug windows: sizes and bounds, dragging and resizing by the pointer, and the visibility kept in the
// engine save.
#include <gtest/gtest.h>

#include "engine/PxG.hpp"
#include "engine/system/debug/DebuggerIcons.hpp"
#include "engine/system/debug/PxSystemButton.hpp"
#include "engine/system/debug/Window.hpp"
#include "engine/system/debug/completion/CompletionList.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/engine/system/debug/DebugSupport.hpp"
#include "tests/support/Golden.hpp"

namespace {

using pxe::PxG;
using pxe::system::debug::PxSystemButton;
using pxe::system::debug::Window;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::resetStatics();
        debugsupport::resetOverlay();
        debugsupport::registerOverlayAssets();
        store = debugsupport::useMemorySave();
        stage = kit::HeadlessStage::create(640, 480);
    }
    void TearDown() override {
        stage = nullptr;
        PxG::resetStatics();
    }
    // The visibility list in the save's record, or null.
    std::shared_ptr<pxe::util::PxSaveArray> settings() const {
        return PxG::save->data->getArray("windowSettings");
    }
    // The list as the store file holds it, read by a new save.
    std::shared_ptr<pxe::util::PxSaveArray> stored() const {
        pxe::util::PxSave reader(store);
        return reader.bind("pxe") ? reader.data->getArray("windowSettings") : nullptr;
    }

    std::shared_ptr<debugsupport::MemoryStore> store;
    std::shared_ptr<kit::HeadlessStage> stage;
};

TEST_F(WindowTest, SizesAreTakenByMagnitudeAndKeptWithinMinimumAndBounds) {
    auto unsized = Window::create("w");
    EXPECT_EQ(unsized->get_width(), 0);  // no size until the first resize
    EXPECT_EQ(unsized->get_height(), 0);
    unsized->resize(10, 10);
    EXPECT_EQ(unsized->get_width(), 50);
    EXPECT_EQ(unsized->get_height(), 30);

    auto negative = Window::create("w", nullptr, -120.7, -80);
    EXPECT_EQ(negative->get_width(), 120);
    EXPECT_EQ(negative->get_height(), 80);
    negative->resize(-90, -60.9);
    EXPECT_EQ(negative->get_width(), 90);
    EXPECT_EQ(negative->get_height(), 60);

    auto bounded = Window::create("w", nullptr, 60, 40, true, kit::Rectangle(0, 0, 100, 80));
    EXPECT_EQ(bounded->maxSize.x, 100);
    EXPECT_EQ(bounded->maxSize.y, 80);
    bounded->resize(500, 500);
    EXPECT_EQ(bounded->get_width(), 100);
    EXPECT_EQ(bounded->get_height(), 80);
    bounded->updateBounds(std::nullopt);
    EXPECT_EQ(bounded->maxSize.x, 1.79e308);
    EXPECT_EQ(bounded->get_width(), 100);  // the size is not re-applied
}

TEST_F(WindowTest, RepositionKeepsTheWindowInsideItsBounds) {
    const kit::Rectangle bounds(0, 0, 300, 300);
    auto window = Window::create("w", nullptr, 200, 50, true, bounds);
    const struct {
        double x;
        double expected;
    } rows[] = {{250, 100}, {-20, 0}, {40, 40}, {100, 100}};
    for (const auto& row : rows) {
        window->reposition(row.x, 0);
        EXPECT_EQ(window->x(), row.expected) << "to " << row.x;
    }
    // Wider than its bounds (made so before the bounds came): it always ends at right - width.
    auto wide = Window::create("w", nullptr, 400, 50);
    wide->updateBounds(bounds);
    for (double x : {0.0, -300.0, 250.0}) {
        wide->reposition(x, 0);
        EXPECT_EQ(wide->x(), -100);
    }
}

TEST_F(WindowTest, PointerDragsByTheHeaderAndResizesByTheHandle) {
    auto window = Window::create("w", nullptr, 120, 80);
    window->reposition(100, 100);
    stage->addChild(window);
    stage->nextFrame();  // the window starts following the pointer once it has a stage

    // Resize: a press on the handle without a move keeps the size, a move of 10 px right grows it by 10.
    stage->mouseMove(215, 175);
    EXPECT_TRUE(window->get_overHandle());
    stage->mouseDown(215, 175);
    stage->mouseUp(215, 175);
    EXPECT_EQ(window->get_width(), 120);
    stage->mouseDown(215, 175);
    stage->mouseMove(225, 175);
    stage->mouseUp(225, 175);
    EXPECT_EQ(window->get_width(), 130);
    EXPECT_EQ(window->get_height(), 80);

    // Drag: the header grabbed at local (20, 5) follows the pointer even off the window; a release anywhere
    // ends it.
    stage->mouseMove(120, 105);
    EXPECT_TRUE(window->get_overHeader());
    stage->mouseDown(120, 105);
    stage->mouseMove(420, 305);
    EXPECT_EQ(window->x(), 400);
    EXPECT_EQ(window->y(), 300);
    stage->mouseUp(600, 450);
    stage->mouseMove(600, 450);
    EXPECT_EQ(window->x(), 400);
    EXPECT_FALSE(window->get_overHeader());

    // Left of the window counts as its left edge: local (-5, 3) is over the header.
    stage->mouseMove(395, 303);
    EXPECT_TRUE(window->get_overHeader());
}

TEST_F(WindowTest, VisibilityIsSavedPerWindowId) {
    ASSERT_EQ(settings(), nullptr);
    auto first = Window::create("first");
    const auto fresh = stored();  // flushed at once
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->items.size(), 10u);
    for (const auto& item : fresh->items) EXPECT_EQ(item.asBool(), true);
    EXPECT_TRUE(first->visible());

    first->setVisible(false);
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->items[0].asBool(), false);
    EXPECT_EQ(stored()->items[1].asBool(), true);

    // A window made later in the run with the same id reads the stored value.
    Window::WINDOW_AMOUNT = 0;
    EXPECT_FALSE(Window::create("again")->visible());
}

TEST_F(WindowTest, ClosableWindowsNeverTouchTheSave) {
    auto closable = Window::create("c", nullptr, 100, 50, true, std::nullopt, true);
    closable->setVisible(false);
    closable->setVisible(true);
    EXPECT_EQ(settings(), nullptr);
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(Window::WINDOW_AMOUNT, 0);
    // Its close button destroys it: the parts go, only the destroyed button stays behind.
    ASSERT_NE(closable->closeButton(), nullptr);
    EXPECT_EQ(closable->closeButton()->x(), 100 - 8 - 3);
    closable->closeButton()->onMouseDown();
    closable->closeButton()->onMouseUp();
    EXPECT_EQ(closable->closeButton(), nullptr);
    EXPECT_EQ(closable->title(), nullptr);
    EXPECT_EQ(closable->numChildren(), 1);
    closable->destroy();  // a second time does no harm
}

TEST_F(WindowTest, WithoutAnOpenSaveWindowsStayVisibleAndStoreNothing) {
    PxG::save = std::make_shared<pxe::util::PxSave>(store);  // never bound: no record to keep a list in
    auto window = Window::create("w");
    EXPECT_TRUE(window->visible());
    window->setVisible(false);
    EXPECT_FALSE(window->visible());
    EXPECT_EQ(store->writes, 0);
}

TEST_F(WindowTest, WindowsPastTheSavedListStartHiddenAndLengthenItWhenShown) {
    std::vector<std::shared_ptr<Window>> windows;
    for (int i = 0; i < 11; ++i) windows.push_back(Window::create("w"));
    EXPECT_TRUE(windows[9]->visible());
    EXPECT_EQ(windows[10]->id(), 10);
    EXPECT_FALSE(windows[10]->visible());
    windows[10]->setVisible(true);
    ASSERT_EQ(settings()->items.size(), 11u);
    EXPECT_EQ(settings()->items[10].asBool(), true);
}

TEST_F(WindowTest, ToggleButtonMirrorsTheVisibility) {
    auto window = Window::create("w", nullptr, 100, 50);
    window->toggleButton = PxSystemButton::create(nullptr, nullptr, true);
    window->toggleVisible();
    EXPECT_FALSE(window->visible());
    EXPECT_TRUE(window->toggleButton->toggled);
    EXPECT_DOUBLE_EQ(window->toggleButton->alpha(), 0.3);
    window->toggleVisible();
    EXPECT_FALSE(window->toggleButton->toggled);
    EXPECT_DOUBLE_EQ(window->toggleButton->alpha(), 1.0);
}

TEST_F(WindowTest, WindowWithACompletionListMatchesItsGoldenImage) {
    auto window = Window::create("Console", pxe::system::debug::GraphicInteractive()->create(0, 0), 190, 110);
    window->reposition(10, 10);
    stage->addChild(window);
    auto list = pxe::system::debug::completion::CompletionList::create(4);
    window->addChild(list);
    list->show(5, {"_update", "update", "updateAll", "draw", "destroy"});
    list->set_filter("up");
    list->setY(105);
    stage->keyDown(40);  // the second row selected
    EXPECT_TRUE(testsupport::Golden::matches(
        *stage, 220, 140, 0xFF202020, "tests/engine/system/debug/golden/window_completion.png", {8, 12}));
}

}  // namespace

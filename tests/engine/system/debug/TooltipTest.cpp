// Tooltips: box size from the text or a fixed size, placement inside the stage, hover, removal; the log
// style presets and the tracker profile's text.
#include <gtest/gtest.h>

#include "engine/system/debug/log/LogStyle.hpp"
#include "engine/system/debug/tooltip/Tooltip.hpp"
#include "engine/system/debug/watch/TrackerProfile.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Int32.hpp"
#include "tests/engine/system/debug/DebugSupport.hpp"

namespace {

using pxe::system::debug::tooltip::Tooltip;
using pxe::system::debug::tooltip::TooltipOverlay;

class TooltipTest : public ::testing::Test {
protected:
    // The owner covers x 600 to 640 and y 100 to 120 on the stage, so the hover test's points
    // (620, 110) and (605, 105) lie on it and (300, 300) does not.
    void SetUp() override {
        // The reset has to come before init, because it also drops the container that init hands
        // over.
        debugsupport::resetOverlay();
        debugsupport::registerOverlayAssets();
        Tooltip::init(container);
        stage->addChild(container);
        owner->graphics().beginFill(0xFFFFFF);
        owner->graphics().drawRect(0, 0, 40, 20);
        owner->graphics().endFill();
        owner->setX(600);
        owner->setY(100);
        stage->addChild(owner);
    }
    // Tooltips and their container are reached through static calls, so they are reset here to
    // keep this test's objects from reaching the next one.
    void TearDown() override { debugsupport::resetOverlay(); }

    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create(640, 480);
    std::shared_ptr<kit::Sprite> container = std::make_shared<kit::Sprite>();
    std::shared_ptr<kit::Sprite> owner = std::make_shared<kit::Sprite>();
};

TEST_F(TooltipTest, BoxIsTheTextBlockPlusEightWithItsShadowUnderIt) {
    auto tip = TooltipOverlay::create(owner, "some text", 60, 14);  // a 60 x 14 text block
    // 60 + 8 = 68 and 14 + 8 = 22. The shadow then starts at y 22, directly at the lower edge of
    // the box, and is as wide as the box.
    EXPECT_EQ(tip->get_width(), 68);
    EXPECT_EQ(tip->get_height(), 22);
    EXPECT_EQ(tip->shadow()->y(), 22);
    EXPECT_EQ(tip->shadow()->width(), 68);

    // A height of 0 still leaves the given width in force: the box is 100 + 8 = 108 wide however
    // long the text is, and the text field spans all of it.
    auto fixedWidth = TooltipOverlay::create(owner, "a much longer text than the box", 100, 0);
    EXPECT_EQ(fixedWidth->get_width(), 108);
    EXPECT_EQ(fixedWidth->text()->width(), 108);

    // Fitted to the text: the field's own size plus 8 each way, wider for a longer text.
    auto fitted = TooltipOverlay::create(owner, "Pointer");
    auto longer = TooltipOverlay::create(owner, "Pointer and more");
    // The fitted sizes depend on font metrics, so they are only compared with the padding and with
    // each other, not with exact numbers.
    EXPECT_GT(fitted->get_width(), 8);
    EXPECT_GT(fitted->get_height(), 8);
    EXPECT_GT(longer->get_width(), fitted->get_width());
}

TEST_F(TooltipTest, HoverShowsTheBoxInsideTheStageAndLeavingHidesIt) {
    Tooltip::add(owner, "tip");
    auto tip = Tooltip::tooltips().back();
    // Fixing the text block at 60 x 14 makes the box 68 x 22, so the positions below do not depend
    // on how wide the text is drawn.
    tip->resize(60, 14);
    EXPECT_FALSE(tip->visible());
    stage->mouseMove(620, 110);  // 620 + 10 + 68 would cross the 640-pixel edge
    ASSERT_TRUE(tip->visible());
    // The wanted x is 620 + 10 = 630, but the box is pulled back to 640 - 68 = 572. The wanted y
    // of 110 + 10 = 120 fits and is kept.
    EXPECT_EQ(tip->x(), 572);
    EXPECT_EQ(tip->y(), 120);
    stage->mouseMove(605, 105);  // moving within the owner leaves a shown tooltip where it is
    EXPECT_EQ(tip->x(), 572);
    stage->mouseMove(300, 300);
    EXPECT_FALSE(tip->visible());

    tip->reposition(-5, 470);  // above the top-left corner and past the bottom edge
    // Each axis is limited separately: x rises from -5 to 0, while y drops from 470 to 458 because
    // 470 + 22 would pass the 480-pixel stage height.
    EXPECT_EQ(tip->x(), 0);
    EXPECT_EQ(tip->y(), 480 - 22);
}

TEST_F(TooltipTest, RemoveTakesTheFirstTooltipOfTheTargetOnly) {
    Tooltip::add(owner, "first");
    Tooltip::add(owner, "second");
    // The pointer is copied out of the list, so the tooltip can still be examined after remove has
    // taken its entry away.
    const auto first = Tooltip::tooltips()[0];
    EXPECT_TRUE(Tooltip::remove(owner));
    EXPECT_EQ(first->owner, nullptr);  // destroyed
    ASSERT_EQ(Tooltip::tooltips().size(), 1u);
    EXPECT_EQ(Tooltip::tooltips()[0]->text()->text(), "second");
    EXPECT_TRUE(Tooltip::remove(owner));
    // With both tooltips gone the target has none left, and remove reports that with false.
    EXPECT_FALSE(Tooltip::remove(owner));
    EXPECT_EQ(container->numChildren(), 2);  // the emptied sprites stay in the container
}

TEST_F(TooltipTest, ATooltipAddedBeforeInitIsKeptOutOfTheDisplay) {
    // SetUp has already called init, so the overlay is reset again to get back to the state before
    // it.
    debugsupport::resetOverlay();  // no container
    Tooltip::add(owner, "early");
    ASSERT_EQ(Tooltip::tooltips().size(), 1u);
    EXPECT_EQ(Tooltip::tooltips()[0]->parent(), nullptr);
    // The tooltip is still listed although it has no parent, so it can be removed in the usual
    // way.
    EXPECT_TRUE(Tooltip::remove(owner));
}

TEST(LogStyle, PresetsAsTabled) {
    using pxe::system::debug::log::LogStyle;
    const struct {
        // A reference, so each row checks the preset object itself and not a copy of it.
        const LogStyle& style;
        const char* prefix;
        const char* color;
        std::optional<std::string> errorSound;
        bool openConsole;
    } rows[] = {
        {LogStyle::NORMAL, "", "FFFFFF", std::nullopt, false},
        {LogStyle::WARNING, "[WARNING] ", "D9F85C", "pxe/sounds/beep", true},
        {LogStyle::ERROR, "[ERROR] ", "FF8888", "pxe/sounds/beep", true},
        {LogStyle::NOTICE, "[NOTICE] ", "5CF878", std::nullopt, false},
        {LogStyle::CONSOLE, "&#62; ", "5A96FA", std::nullopt, false},
    };
    for (const auto& row : rows) {
        // The prefix names the failing row in the test output; it is empty for NORMAL.
        SCOPED_TRACE(row.prefix);
        EXPECT_EQ(row.style.prefix, row.prefix);
        EXPECT_EQ(row.style.color, row.color);
        EXPECT_EQ(row.style.errorSound, row.errorSound);
        EXPECT_EQ(row.style.openConsole, row.openConsole);
        EXPECT_EQ(row.style.size, 12);
        EXPECT_FALSE(row.style.bold || row.style.italic || row.style.underlined);
        EXPECT_FALSE(row.style.callbackFunction);
    }
}

TEST(TrackerProfile, TextNamesBothLists) {
    using pxe::system::debug::watch::TrackerProfile;
    EXPECT_EQ(
        TrackerProfile("PxSprite", std::vector<std::string>{"x", "y"}, std::vector<std::string>{"PxObject"})
            .toString(),
        "(variables: x, y | extensions: PxObject)");
    // Lists that were not given are printed as null, which keeps the text the same shape as with
    // both lists present.
    EXPECT_EQ(TrackerProfile("PxBasic").toString(), "(variables: null | extensions: null)");
}

}  // namespace

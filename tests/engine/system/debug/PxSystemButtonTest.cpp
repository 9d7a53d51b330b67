// System buttons: hover dimming, toggle looks and release handling; the overlay's text fields.
#include <gtest/gtest.h>

#include "engine/system/debug/DebuggerUtil.hpp"
#include "engine/system/debug/PxSystemButton.hpp"
#include "kit/HeadlessStage.hpp"

namespace {

using pxe::system::debug::DebuggerUtil;
using pxe::system::debug::PxSystemButton;

// A 10 x 10 button at (50, 50) on a stage.
struct OnStage {
    // The members are initialised in this order before the constructor body runs, so the stage
    // exists by the time the button is added to it.
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create(200, 200);
    int releases = 0;
    std::shared_ptr<PxSystemButton> button;
    explicit OnStage(bool toggleMode) {
        // The release callback captures this, so an OnStage has to stay at the address where it
        // was built; each test keeps it as a local and never copies or moves it.
        button = PxSystemButton::create(
            std::make_shared<kit::BitmapData>(10, 10, true, 0xFFFFFFFF), [this] { ++releases; }, toggleMode);
        button->setX(50);
        button->setY(50);
        stage->addChild(button);
    }
};

TEST(PxSystemButton, HoverLowersAlphaAndLeavingRestoresIt) {
    OnStage s(false);
    s.stage->mouseMove(55, 55);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 0.8);
    s.stage->mouseMove(56, 56);  // still over: no second dimming
    EXPECT_DOUBLE_EQ(s.button->alpha(), 0.8);
    s.stage->mouseMove(150, 150);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1.0);

    // The pointer is already off the button here, so the move below would be a fresh entry. With
    // enabled false that entry changes nothing and alpha stays at 1.0.
    s.button->enabled = false;
    s.stage->mouseMove(55, 55);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1.0);
}

TEST(PxSystemButton, ToggleModeAlternatesAlphaPerAcceptedRelease) {
    OnStage s(true);
    EXPECT_FALSE(s.button->toggled);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1.0);
    // Starting untoggled, the three releases make toggled true, false and true, which gives 0.3,
    // 1.0 and 0.3.
    const double expected[] = {0.3, 1.0, 0.3};
    for (double alpha : expected) {
        // The handlers are called directly rather than through the stage, so the pointer never
        // enters the button and hover dimming cannot mix into the alpha being checked.
        s.button->onMouseDown();
        s.button->onMouseUp();
        EXPECT_DOUBLE_EQ(s.button->alpha(), alpha);
    }
    EXPECT_EQ(s.releases, 3);

    OnStage plain(false);
    plain.button->onMouseDown();
    plain.button->onMouseUp();
    EXPECT_DOUBLE_EQ(plain.button->alpha(), 1.0);
    EXPECT_TRUE(plain.button->toggled);  // flipped all the same
}

TEST(PxSystemButton, ReleaseCountsOnlyAfterAPressOnTheButton) {
    OnStage s(false);
    s.stage->mouseDown(150, 150);  // pressed elsewhere
    s.stage->mouseUp(55, 55);
    EXPECT_EQ(s.releases, 0);

    // A press while disabled is still recorded: re-enabled, the next release over the button fires.
    s.button->enabled = false;
    s.stage->mouseDown(55, 55);
    // This release is ignored and does not use up the recorded press, which is why the release
    // after re-enabling can fire without another press.
    s.stage->mouseUp(55, 55);
    EXPECT_EQ(s.releases, 0);
    s.button->enabled = true;
    s.stage->mouseUp(55, 55);
    EXPECT_EQ(s.releases, 1);
    s.stage->mouseUp(55, 55);  // the press was used up
    EXPECT_EQ(s.releases, 1);
}

TEST(PxSystemButton, DestroyStopsTheButtonReacting) {
    OnStage s(true);
    // The fixture's own pointer keeps the object alive after destroy, so its alpha can still be
    // read at the end.
    s.button->destroy();
    s.stage->mouseMove(55, 55);
    s.stage->mouseDown(55, 55);
    s.stage->mouseUp(55, 55);
    EXPECT_EQ(s.releases, 0);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1.0);
}

TEST(DebuggerUtil, TextFieldsAreSingleLineInTheDebuggerFont) {
    const auto plain = DebuggerUtil::createTextField();
    EXPECT_EQ(plain->x(), 0);
    EXPECT_EQ(plain->defaultTextFormat().font, "Round Sans");
    EXPECT_EQ(plain->defaultTextFormat().size, 12);
    EXPECT_EQ(plain->defaultTextFormat().color, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(plain->alpha(), 1.0);
    EXPECT_FALSE(plain->multiline());
    EXPECT_FALSE(plain->selectable());
    EXPECT_EQ(plain->autoSize(), kit::TextFieldAutoSize::LEFT);

    // The third argument packs alpha into its top byte and the colour into the lower 24 bits:
    // 0x80FF0000 splits into colour 0xFF0000 and 0x80, that is 128 of 255.
    const auto red = DebuggerUtil::createTextField(3, 4, 0x80FF0000, 9);
    EXPECT_EQ(red->defaultTextFormat().color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(red->alpha(), 128.0 / 255.0);
    EXPECT_EQ(red->y(), 4);
}

}  // namespace

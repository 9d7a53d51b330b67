// CreditState: the section titles and the closing line in their colours with no marker left, the block on
// the screen, the prompt, and the state it returns to, held until the credits are left and freed however
// they are left.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/keyboard/PxKey.hpp"
#include "game/states/CreditState.hpp"
#include "game/states/OptionsState.hpp"
#include "tests/game/states/MenuScreenFixture.hpp"

namespace {

using pxe::input::keyboard::PxKey;
using states::CreditState;

struct Next : pxe::PxState {};

class CreditTest : public menuscreens::MenuScreenTest {};

TEST_F(CreditTest, TitlesArePinkTheLastLineGreenAndNoMarkerIsLeft) {
    const auto screen = show<CreditState>(std::make_shared<Next>());
    const std::string& text = screen->_credits->get_text();
    EXPECT_EQ(text.find("<T>"), std::string::npos);
    EXPECT_EQ(text.find("<M>"), std::string::npos);
    EXPECT_NE(text.find("the Pikon team"), std::string::npos);
    EXPECT_NE(text.find("Arcade Jam"), std::string::npos) << "the music credits name our tracks";

    // The text field keeps RGB; the full ARGB colour is compared.
    std::vector<std::pair<std::string, std::uint32_t>> coloured;
    for (const auto& range : screen->_credits->formatRanges())
        coloured.emplace_back(text.substr(range.range.start, range.range.end - range.range.start),
                              range.format->format.color.value_or(0) | 0xFF000000u);
    EXPECT_EQ(coloured, (std::vector<std::pair<std::string, std::uint32_t>>{
                            {"Design, Programming, Graphics, Things", 0xFFFF004Du},
                            {"Music", 0xFFFF004Du},
                            {"Testing and QA", 0xFFFF004Du},
                            {"Special Thanks", 0xFFFF004Du},
                            {"See you next game!", 0xFF00E436u}}));
    EXPECT_EQ(text.substr(text.size() - 18), "See you next game!");

    EXPECT_GE(screen->_credits->x, 0) << "the block fits the screen";
    EXPECT_GE(screen->_credits->y, 0);
    EXPECT_DOUBLE_EQ(screen->_credits->x, (416 - screen->_credits->get_width()) / 2);
    EXPECT_EQ(screen->_prompt->_text->get_text(), "Back");
    EXPECT_DOUBLE_EQ(screen->_prompt->x, 352);
    EXPECT_DOUBLE_EQ(screen->_prompt->y, 220);
}

TEST_F(CreditTest, TheWeaponControlReturnsToTheHeldStateAndLeavingOtherwiseFreesIt) {
    auto next = std::make_shared<Next>();
    std::weak_ptr<pxe::PxState> held = next;
    show<CreditState>(std::move(next));
    press(PxKey::C);
    press(PxKey::SPACE);
    EXPECT_NE(current<CreditState>(), nullptr) << "only the weapon control leaves";
    press(PxKey::X);
    EXPECT_EQ(current<pxe::PxState>(), held.lock());

    // Left by another switch: the held state goes with the credits.
    next = std::make_shared<Next>();
    held = next;
    show<CreditState>(std::move(next));
    show<Next>();
    EXPECT_TRUE(held.expired());

    // From the options, back to a fresh options screen.
    const auto options = show<states::OptionsState>();
    for (int i = 0; i < 4; ++i) press(PxKey::DOWN);
    press(PxKey::SPACE);
    ASSERT_NE(current<CreditState>(), nullptr);
    press(PxKey::X);
    const auto back = current<states::OptionsState>();
    EXPECT_NE(back, nullptr);
    EXPECT_NE(back, options);
}

}  // namespace

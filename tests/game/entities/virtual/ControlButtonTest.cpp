// ControlButton and Prompt: the glyph frame of each action on both sheets, the pressed frames of the two
// blink animations, the glyph set chosen once at creation, and the caption's place beside the glyph.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/virtual/ControlButton.hpp"
#include "game/helpers/Prompt.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

using entities::virtuals::ControlButton;
using enums::Actions;
using helpers::Controller;

// Creates button glyphs and a prompt in a started game and reads back their frames and the
// animation that plays. The gamepad flag is shared static state and is read when a glyph is
// created, so a test must set it before the constructor; later changes leave an existing glyph
// alone. The helpers look animations up by name, and a prompt passes its duration name on to its
// own button.
class ControlButtonTest : public screens::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startGame();
    }
    static std::vector<std::int32_t> frames(const ControlButton& glyph, const std::string& name) {
        // The lookup result is dereferenced unchecked, so the name must be one the button has
        // registered. The frames are returned as a copy.
        return *glyph.animation->getByName(name)->frames;
    }
    static std::string playing(const ControlButton& glyph) {
        return glyph.animation->get_curAnim()->name.value_or("");
    }
};

TEST_F(ControlButtonTest, EachActionShowsItsDefaultControlOnTheSheetChosenAtCreation) {
    struct Row {
        Actions action;
        bool pad;
        std::int32_t frame;
    };
    const Row rows[] = {
        {Actions::JUMP, false, 0}, {Actions::PIKON, false, 1}, {Actions::RESET, false, 2},
        {Actions::DROP, false, 3}, {Actions::JUMP, true, 0},   {Actions::PIKON, true, 2},
        {Actions::RESET, true, 3}, {Actions::DROP, true, 4},
    };
    for (const auto& r : rows) {
        const std::string label =
            std::string(enums::Members<Actions>::names[static_cast<std::size_t>(r.action)]) +
            (r.pad ? " pad" : " keyboard");
        Controller::gamepadConnected = r.pad;
        ControlButton glyph(5, 6, r.action);
        // Flipping the flag after construction shows that the glyph keeps its sheet. The last row
        // is a pad row, so the flag ends as false.
        Controller::gamepadConnected = !r.pad;
        // A sheet holds n released glyphs in its top row and the pressed ones below, so the
        // pressed frame is always n further on: reset on a pad is 3 and 3 + 5 = 8.
        const std::int32_t n = r.pad ? 5 : 4;
        EXPECT_EQ(glyph._type, r.pad ? 1 : 0) << label;
        EXPECT_EQ(glyph._numFrames, n) << label;
        EXPECT_EQ(glyph.numFrames, 2 * n) << label << ": 16 x 16 frames of the 64 x 32 or 80 x 32 sheet";
        EXPECT_EQ(glyph.x, 5) << label;
        EXPECT_EQ(glyph.y, 6) << label;
        EXPECT_EQ(frames(glyph, "default"), (std::vector<std::int32_t>{r.frame, r.frame + n})) << label;
        // The long press shows the released frame once and the pressed one for the rest: reset is
        // 2, 6, 6, 6, 6 on the keyboard and 3 followed by five 8s on a pad. At 3 frames a second a
        // cycle lasts about 1.67 s or 2 s.
        std::vector<std::int32_t> held(r.pad ? 6 : 5, r.frame + n);
        held.front() = r.frame;
        EXPECT_EQ(frames(glyph, "long"), held) << label;
        EXPECT_EQ(glyph.animation->getByName("long")->frameRate, 3) << label;
        EXPECT_TRUE(glyph.animation->getByName("long")->looped) << label;
        EXPECT_EQ(playing(glyph), "default") << label;

        glyph.setPressDuration("long");
        EXPECT_EQ(playing(glyph), "long") << label;
        // The long animation is playing at this point, so the fallback has to switch back to the
        // default one actively.
        glyph.setPressDuration("forever");
        EXPECT_EQ(playing(glyph), "default") << label << ": an unknown duration blinks evenly";
    }
}

TEST_F(ControlButtonTest, APromptPlacesItsShadowedCaptionBesideTheGlyph) {
    helpers::Prompt prompt(Actions::RESET, "Hold to restart", "long");
    EXPECT_EQ(playing(*prompt._button), "long");
    // The test does not set the gamepad flag itself; type 0 needs it to be false here.
    EXPECT_EQ(prompt._button->_type, 0);
    EXPECT_DOUBLE_EQ(prompt._text->x, 19);
    EXPECT_DOUBLE_EQ(prompt._text->y, 2);
    EXPECT_EQ(prompt._text->get_text(), "Hold to restart");
    EXPECT_EQ(prompt._text->borderStyle, pxe::text::PxTextBorderStyle::SHADOW);
    EXPECT_EQ(static_cast<std::int32_t>(prompt._text->borderColor), static_cast<std::int32_t>(0xFF000000u));
    // The width runs from the glyph's left edge to the caption's right edge, so the gap between
    // them is included.
    EXPECT_DOUBLE_EQ(prompt.get_width(), 19 + prompt._text->get_width());

    // Both parts move together and the caption keeps its offset of 19 and 2: 100 + 19 = 119 and 50
    // + 2 = 52.
    prompt.setPosition(100, 50);
    EXPECT_DOUBLE_EQ(prompt._button->x, 100);
    EXPECT_DOUBLE_EQ(prompt._text->x, 119);
    EXPECT_DOUBLE_EQ(prompt._text->y, 52);
}

}  // namespace

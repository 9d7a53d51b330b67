// ControlButton: a 16 x 16 glyph of the default key or gamepad button of one game action, blinking between
// its normal and pressed look.
#pragma once

#include <cstdint>
#include <string>

#include "engine/PxSprite.hpp"
#include "game/enums/Actions.hpp"

namespace entities::virtuals {

class ControlButton : public pxe::PxSprite {
public:
    static constexpr const char* KEYBOARD_SHEET = "assets/images/keyboardkeys.png";
    static constexpr const char* GAMEPAD_SHEET = "assets/images/jpadbuttons.png";

    // The glyph set follows whether a gamepad is connected now, and keeps it afterwards.
    explicit ControlButton(double x = 0, double y = 0, enums::Actions action = enums::Actions::JUMP);

    void loadButton(enums::Actions action);
    // "default" blinks evenly, "long" holds the pressed look; any other name counts as "default".
    void setPressDuration(const std::string& duration);

    // The glyph's frame on the first row of the sheet; its pressed look is frame + _numFrames.
    static std::int32_t frameOf(enums::Actions action, bool gamepad);

    // 1: gamepad glyphs, 0: keyboard glyphs.
    std::int32_t _type = 0;
    // Glyphs per row: 4 on the keyboard sheet, 5 on the gamepad sheet.
    std::int32_t _numFrames = 4;
};

}  // namespace entities::virtuals

// PxFocusLostScreen: the dimmed window and the play triangle, drawn with the kit's vector graphics.
#include "engine/system/ui/PxFocusLostScreen.hpp"

#include <algorithm>

#include "engine/PxG.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "kit/Int32.hpp"
#include "kit/Stage.hpp"

namespace pxe::system::ui {

// Paints a half-transparent sheet and a triangle from the stage size, then adds the logo as a
// child, so a later draw, which clears only this sprite's own graphics, leaves the logo in place.
// Size and position are read once per draw, so it must run again after a resize.
PxFocusLostScreen::PxFocusLostScreen() {
    draw();
    auto logo = std::make_shared<kit::Sprite>();
    PxAssets::drawLogo(logo->graphics());
    logo->setScaleX(0.2);
    logo->setScaleY(0.2);
    logo->setX(5);
    logo->setY(5);
    logo->setAlpha(0.35);
    addChild(logo);
    setVisible(false);
}

void PxFocusLostScreen::draw() {
    const kit::Stage* stage = PxG::get_stage();
    const std::int32_t w = stage ? stage->stageWidth() : 0;
    const std::int32_t h = stage ? stage->stageHeight() : 0;
    auto& gfx = graphics();
    gfx.clear();
    gfx.moveTo(0, 0);
    gfx.beginFill(0x000000, 0.5);
    gfx.drawRect(0, 0, w, h);
    gfx.endFill();

    const std::int32_t hw = kit::toInt32(0.5 * w);
    const std::int32_t hh = kit::toInt32(0.5 * h);
    // At 832 x 480, hw is 416, hh 240 and d 80: the triangle runs (336, 160), (496, 240), (336,
    // 320).
    const std::int32_t d = kit::toInt32(std::min(hw, hh) / 3.0);
    gfx.moveTo(hw - d, hh - d);
    gfx.beginFill(0xFFFFFF, 0.65);
    gfx.lineTo(hw + d, hh);
    gfx.lineTo(hw - d, hh + d);
    gfx.lineTo(hw - d, hh - d);
    gfx.endFill();

    // Cancels the game object's own shift.
    const auto& offset = PxG::get_scaleMode()->offset;
    setX(-offset->x);
    setY(-offset->y);
}

}  // namespace pxe::system::ui

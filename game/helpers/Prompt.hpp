// Prompt: a control glyph followed by its caption, the hint for one game action.
#pragma once

#include <memory>
#include <string>

#include "engine/group/PxTypedSpriteGroup.hpp"
#include "engine/text/PxText.hpp"
#include "game/entities/virtual/ControlButton.hpp"

namespace helpers {

// Member positions are relative to the group's: the glyph at (0, 0), the caption 3 pixels to its right.
class Prompt : public pxe::group::PxTypedSpriteGroup<pxe::PxSprite> {
public:
    // caption: already localised by the caller; duration "default" or "long" (see ControlButton).
    Prompt(enums::Actions action, const std::string& caption, const std::string& duration = "default");

    // The sprite group's width already spans glyph, gap and caption.
    std::shared_ptr<entities::virtuals::ControlButton> _button;
    std::shared_ptr<pxe::text::PxText> _text;
};

}  // namespace helpers

// Prompt: the glyph and its shadowed caption.
#include "game/helpers/Prompt.hpp"

namespace helpers {

// Builds the glyph before the caption because the caption's x is derived from it: a glyph 16
// pixels wide at x 0 puts the caption at 19.
Prompt::Prompt(enums::Actions action, const std::string& caption, const std::string& duration)
    : PxTypedSpriteGroup(0, 0) {
    _button = std::make_shared<entities::virtuals::ControlButton>(0, 0, action);
    add(_button);
    _button->setPressDuration(duration);
    _text = std::make_shared<pxe::text::PxText>(_button->x + _button->get_width() + 3, 2, 0, caption, 8);
    _text->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, static_cast<std::int32_t>(0xFF000000u), 1, 1);
    add(_text);
}

}  // namespace helpers

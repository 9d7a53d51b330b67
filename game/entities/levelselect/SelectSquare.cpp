// SelectSquare: the square, its dot, its enabled state and its drop.
#include "game/entities/levelselect/SelectSquare.hpp"

#include <cmath>

#include "kit/Int32.hpp"

namespace entities::levelselect {

// Pairs a white square with a black dot half its size, hidden until a highlight signal carries the
// square's own coordinates. The dot is a separate sprite that does not follow the square, so it is
// centred at construction and again when the drop ends. Enabling and disabling change a flag and
// the opacity together.
SelectSquare::SelectSquare(double x_, double y_, double size, std::int32_t column, std::int32_t row)
    : PxSprite(x_, y_) {
    makeGraphic(kit::toInt32(size), kit::toInt32(size), static_cast<std::int32_t>(0xFFFFFFFFu));
    _highlighter = std::make_shared<pxe::PxSprite>();
    _highlighter->makeGraphic(kit::toInt32(std::floor(get_width() * 0.5)),
                              kit::toInt32(std::floor(get_height() * 0.5)),
                              static_cast<std::int32_t>(0xFF000000u));
    centreHighlighter();
    _highlighter->set_visible(false);
    _yPos = y_;
    _coords = {column, row};
}

void SelectSquare::flyIn(double delay) {
    // The current y becomes the landing place, so it must be read before the square is moved above
    // the top edge.
    const double target = y;
    set_y(-get_height());
    const std::weak_ptr<SelectSquare> weak = std::static_pointer_cast<SelectSquare>(shared_from_this());
    pxe::tweens::PxTween::tween(std::static_pointer_cast<SelectSquare>(shared_from_this()), {{"y", target}},
                                FLY_TIME,
                                {.type = pxe::tweens::PxTween::ONESHOT,
                                 .onComplete =
                                     [weak](pxe::tweens::PxTween& tween) {
                                         // The callback holds the square weakly and skips the
                                         // centring if it has gone.
                                         if (auto self = weak.lock()) self->positionHighlighter(tween);
                                     },
                                 .startDelay = delay});
}

void SelectSquare::positionHighlighter(pxe::tweens::PxTween&) {
    if (_highlighter) centreHighlighter();
}

void SelectSquare::centreHighlighter() {
    // For a 16-pixel square at (100, 40) the 8-pixel dot goes to (104, 44).
    _highlighter->setPosition(x + get_width() * 0.5 - _highlighter->get_width() * 0.5,
                              y + get_height() * 0.5 - _highlighter->get_height() * 0.5);
}

void SelectSquare::highlight(SquareCoords coords) {
    // Each square also hides its dot on a mismatch, so moving the highlight needs no separate
    // signal to clear the old one.
    if (_highlighter) _highlighter->set_visible(coords.x == _coords.x && coords.y == _coords.y);
}

void SelectSquare::enable() {
    if (!_disabled) return;
    _disabled = false;
    set_alpha(1);
}

void SelectSquare::disable() {
    if (_disabled) return;
    _disabled = true;
    set_alpha(DISABLED_ALPHA);
}

}  // namespace entities::levelselect

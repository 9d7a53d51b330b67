// TooltipOverlay: the pop-up box of one hover tooltip, shown near the pointer while it is over its owner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/system/debug/StageListeners.hpp"
#include "kit/Bitmap.hpp"
#include "kit/Sprite.hpp"
#include "kit/TextField.hpp"
#include "kit/geom/Point.hpp"

namespace pxe::system::debug::tooltip {

// Stage pixels. The box is the text plus 4 pixels on each side, with a 2-pixel shadow line under it.
class TooltipOverlay : public kit::Sprite {
public:
    static constexpr std::uint32_t BG_COLOR = 0xFF3A3A3A;
    static constexpr double TEXT_ALPHA = 0.8;
    static constexpr std::int32_t MARGIN_X = 10;
    static constexpr double MARGIN_Y = 10.0;

    // A width or height of 0 or less fits the box to the text in that direction.
    static std::shared_ptr<TooltipOverlay> create(const std::shared_ptr<kit::Sprite>& owner,
                                                  const std::string& text, double width = 0,
                                                  double height = 0);

    void resize(double width, double height);
    void reposition(double x, double y);
    // Moves the box back inside the stage, flush with the right or bottom edge it would cross.
    void ensureOnScreen();
    void updateSize();
    void setVisible(bool value);
    void toggleVisible();
    void putOnTop();
    void update() {}
    void destroy();

    void handleMouseEvents(const std::string& type, double stageX, double stageY);

    std::int32_t get_width() const { return _width; }
    std::int32_t get_height() const { return _height; }
    const std::shared_ptr<kit::Bitmap>& shadow() const { return _shadow; }
    const std::shared_ptr<kit::TextField>& text() const { return _text; }

    std::shared_ptr<kit::Sprite> owner;
    kit::Point maxSize;

private:
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::shared_ptr<kit::Bitmap> _background;
    std::shared_ptr<kit::Bitmap> _shadow;
    std::shared_ptr<kit::TextField> _text;
    StageListeners _listeners;
};

}  // namespace pxe::system::debug::tooltip

// PxSystemButton: a small icon button of the debug overlay, dimmed while toggled in toggle mode.
#pragma once

#include <functional>
#include <memory>

#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::debug {

// Overlay objects are made by their create(), which builds the display tree once the object is shared
// (a child added earlier would not know its parent).
class PxSystemButton : public kit::Sprite {
public:
    static std::shared_ptr<PxSystemButton> create(const std::shared_ptr<kit::BitmapData>& icon = nullptr,
                                                  std::function<void()> upHandler = nullptr,
                                                  bool toggleMode = false);

    // Replaces the icon child with a new bitmap of the image.
    void changeIcon(const std::shared_ptr<kit::BitmapData>& image);
    // In toggle mode the alpha shows it: 0.3 toggled, 1.0 not.
    bool set_toggled(bool value);
    bool get_toggled() const { return toggled; }
    // Removes the four listeners and drops the icon and the handler.
    void destroy();

    void onMouseUp();
    void onMouseDown();
    void onMouseOver();
    void onMouseOut();

    std::function<void()> upHandler;
    // Hover looks and releases count only while enabled; presses are recorded regardless.
    bool enabled = true;
    bool toggleMode = false;
    bool toggled = false;

private:
    std::shared_ptr<kit::Bitmap> _icon;
    bool _mouseDown = false;
};

}  // namespace pxe::system::debug

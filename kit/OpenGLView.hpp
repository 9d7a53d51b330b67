// OpenGLView: a display object whose content is drawn with OpenGL by a render callback, which the kit calls
// while its OpenGL context is current.
#pragma once

#include <functional>

#include "kit/DisplayObject.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

class OpenGLView : public DisplayObject {
public:
    // With the view's rectangle on the stage.
    using RenderCallback = std::function<void(const Rectangle&)>;

    OpenGLView() = default;
    ~OpenGLView() override = default;

    // Calls the render callback, if any.
    void renderView(const Rectangle& rect) const {
        if (renderCallback) renderCallback(rect);
    }

    RenderCallback renderCallback;
};

}  // namespace kit

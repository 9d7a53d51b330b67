// A container with its own vector drawing under its children.
#pragma once
#include "kit/DisplayObjectContainer.hpp"
#include "kit/Graphics.hpp"

namespace kit {

// Adds a vector drawing to a container. One Graphics member backs the drawing access, graphicsData
// and contentBounds, so the content bounds cover this drawing and leave the children out.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }
    const Graphics* graphicsData() const override { return &_graphics; }
    Rectangle contentBounds() const override { return _graphics.bounds(); }

    bool buttonMode() const { return _buttonMode; }
    void setButtonMode(bool v) { _buttonMode = v; }

private:
    Graphics _graphics;
    // Only stored and returned; nothing in this class acts on it.
    bool _buttonMode = false;
};

}  // namespace kit

// A leaf display object holding only vector drawing.
#pragma once
#include "kit/DisplayObject.hpp"
#include "kit/Graphics.hpp"

namespace kit {

class Shape : public DisplayObject {
public:
    Shape();
    ~Shape() override;

    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }
    const Graphics* graphicsData() const override { return &_graphics; }
    Rectangle contentBounds() const override { return _graphics.bounds(); }

private:
    Graphics _graphics;
};

}  // namespace kit

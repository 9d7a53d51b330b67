// PxBGSprite: a sub-state's background, one pixel stretched over the whole view of every camera.
#pragma once

#include <memory>

#include "engine/PxBasic.hpp"
#include "kit/BitmapData.hpp"

namespace pxe::system {

// Holds the pixel the sub-state writes its colour into. The sprite package makes it a sprite over a unique
// 1 x 1 graphic (cache key base "bg_graphic_", scroll factor 0), and the camera package draws that pixel
// scaled to each visible camera's view through drawPixels; until then it draws nothing.
class PxBGSprite : public PxBasic {
public:
    PxBGSprite() : pixels(std::make_shared<kit::BitmapData>(1, 1, true, 0xFFFFFFFF)) {}

    void draw() override {}

    std::shared_ptr<kit::BitmapData> pixels;
};

}  // namespace pxe::system

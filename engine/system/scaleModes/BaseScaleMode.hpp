// BaseScaleMode: how the game area sits in the window: the size it takes there, its scale and its offset,
// all in window pixels; this base mode stretches the game over the whole window.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/PxPoint.hpp"
#include "engine/util/PxHorizontalAlign.hpp"
#include "engine/util/PxVerticalAlign.hpp"

namespace pxe::system::scaleModes {

// The game object measures the window with its mode at start and on every resize; cameras and the mouse
// read scale and offset, the focus-lost overlay reads offset. A measurement holds until the next one.
class BaseScaleMode {
public:
    BaseScaleMode();
    virtual ~BaseScaleMode() = default;

    // The window is width x height pixels: recomputes the game size, the device size, scale and offset, and
    // moves the game object to the offset. The game area keeps its initial size in every mode.
    virtual void onMeasure(std::int32_t width, std::int32_t height);
    // Sets gameSize from the window size; here the whole window, scaled independently in x and y.
    virtual void updateGameSize(std::int32_t width, std::int32_t height);
    void updateDeviceSize(std::int32_t width, std::int32_t height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    // Moves the game object (when there is one) to the offset, and tells the stage which part of the window
    // the game takes: a game larger than its picture at the initial zoom (416 x 240 at zoom 2: 832 x 480) is
    // drawn at that size and enlarged to the window by the stage.
    void updateGamePosition();

    util::PxHorizontalAlign get_horizontalAlign() const { return _horizontalAlign; }
    // Takes effect at once, without a resize.
    util::PxHorizontalAlign set_horizontalAlign(util::PxHorizontalAlign value);
    util::PxVerticalAlign get_verticalAlign() const { return _verticalAlign; }
    util::PxVerticalAlign set_verticalAlign(util::PxVerticalAlign value);

    // Window size, window pixels.
    const std::shared_ptr<math::PxPoint> deviceSize;
    // What the game takes of the window, window pixels: 832 x 480 in the game's own window.
    const std::shared_ptr<math::PxPoint> gameSize;
    // Window pixels per game pixel at the initial zoom, in x and y: 1 in the game's own window.
    const std::shared_ptr<math::PxPoint> scale;
    // The game object's top-left corner in the window; negative when the game overflows it.
    const std::shared_ptr<math::PxPoint> offset;

private:
    void updateStagePicture() const;

    util::PxHorizontalAlign _horizontalAlign = util::PxHorizontalAlign::CENTER;
    util::PxVerticalAlign _verticalAlign = util::PxVerticalAlign::CENTER;
};

}  // namespace pxe::system::scaleModes

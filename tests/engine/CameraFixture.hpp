// Shared fixture of the camera tests: this program's game (416 x 240 at zoom 2 in an 832 x 480 window) on a
// headless stage, a box to follow, small graphics to draw, and readers of what a camera's canvas received.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/PxObject.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "kit/BitmapData.hpp"
#include "kit/detail/GraphicsData.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace cameratest {

using pxe::PxCamera;
using pxe::PxG;

// A hitbox to follow; a sprite (as the hook tells) gets the follow lead.
struct Box : pxe::PxObject {
    Box(double x_, double y_, double width_, double height_, bool sprite_ = false)
        : PxObject(x_, y_, width_, height_), sprite(sprite_) {}
    bool sprite;
};

struct CameraTest : harness::GameTest {
    void TearDown() override {
        PxCamera::targetIsSprite = nullptr;
        GameTest::TearDown();
    }
    // The game at rate steps (and frames) per second; returns its default camera.
    std::shared_ptr<PxCamera> begin(std::int32_t rate = 60) {
        PxCamera::targetIsSprite = [](const pxe::PxObject& object) {
            const auto* box = dynamic_cast<const Box*>(&object);
            return box && box->sprite;
        };
        start(harness::quiet(), rate, rate);
        return PxG::camera;
    }
};

// A colour written as its ARGB bits.
inline pxe::util::PxColor argb(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
}

inline const kit::detail::GraphicsData& canvasData(const PxCamera& camera) {
    return camera.canvas->graphics().data();
}

// The fills the canvas received, in order, as ARGB (alpha from the fill's opacity).
inline std::vector<std::uint32_t> fills(const PxCamera& camera) {
    std::vector<std::uint32_t> colours;
    for (const auto& item : canvasData(camera).items)
        if (const auto* shape = std::get_if<kit::detail::ShapeItem>(&item)) colours.push_back(shape->color);
    return colours;
}

// The tile batches the canvas received, in order.
inline std::vector<const kit::detail::TilesItem*> tileCalls(const PxCamera& camera) {
    std::vector<const kit::detail::TilesItem*> calls;
    for (const auto& item : canvasData(camera).items)
        if (const auto* tiles = std::get_if<kit::detail::TilesItem>(&item)) calls.push_back(tiles);
    return calls;
}

// An uncached graphic of width x height pixels of one colour.
inline std::shared_ptr<pxe::graphics::PxGraphic> solidGraphic(int width, int height, std::uint32_t argb) {
    return std::make_shared<pxe::graphics::PxGraphic>(
        std::nullopt, std::make_shared<kit::BitmapData>(width, height, true, argb));
}

}  // namespace cameratest

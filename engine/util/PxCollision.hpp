// PxCollision: pixel-exact overlap tests of sprites and the four-wall block group around a camera.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/PxSprite.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/math/PxMatrix.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/math/PxVector.hpp"
#include "engine/tile/PxTileblock.hpp"
#include "kit/BitmapData.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::util {

// Never instantiated. The scratch objects below are reused by every call, so the tests are not reentrant.
// Pixel reads stay inside each bitmap: a pixel of an overlap area that lies outside its bitmap counts as
// alpha 0, and both areas keep one index per screen pixel.
class PxCollision {
public:
    PxCollision() = delete;

    // True when some pixel where the two frames overlap on screen has alpha >= alphaTolerance in both. The
    // camera (PxG.camera by default; none means no scroll) gives the scroll. Rotated sprites are drawn into
    // scratch bitmaps from PxBitmapDataPool, which get them back afterwards.
    static bool pixelPerfectCheck(const std::shared_ptr<PxSprite>& contact,
                                  const std::shared_ptr<PxSprite>& target, std::int32_t alphaTolerance = 1,
                                  std::shared_ptr<PxCamera> camera = nullptr);
    // True when the point (world pixels) is on the target and its frame pixel there, scaled by the target's
    // alpha, has alpha >= alphaTolerance.
    static bool pixelPerfectPointCheck(std::int32_t pointX, std::int32_t pointY,
                                       const std::shared_ptr<PxSprite>& target,
                                       std::int32_t alphaTolerance = 1);
    // Four blocks of the given thickness (game pixels) around the camera's view, in the order left, right,
    // top, bottom; outside the view or along its inner edges. adjustWorldBounds makes PxG.worldBounds the
    // area they enclose.
    static std::shared_ptr<group::PxTypedGroup<tile::PxTileblock>> createCameraWall(
        const std::shared_ptr<PxCamera>& camera, bool placeOutside, std::int32_t thickness,
        bool adjustWorldBounds = false);

    // The scan of the overlap: count pixels of two byte arrays in the getPixels layout (alpha first), even
    // indices 0, 2, 4, ... then odd ones; the index of the first pixel with both alphas >= alphaTolerance,
    // or -1. A pixel past the end of an array counts as alpha 0.
    static std::int64_t firstOverlappingPixel(std::span<const std::uint8_t> pixelsA,
                                              std::span<const std::uint8_t> pixelsB, std::int64_t count,
                                              std::int32_t alphaTolerance);

    static inline const std::shared_ptr<math::PxVector> pointA = std::make_shared<math::PxVector>();
    static inline const std::shared_ptr<math::PxVector> pointB = std::make_shared<math::PxVector>();
    static inline const std::shared_ptr<math::PxVector> centerA = std::make_shared<math::PxVector>();
    static inline const std::shared_ptr<math::PxVector> centerB = std::make_shared<math::PxVector>();
    static inline math::PxMatrix matrixA = math::PxMatrix();
    static inline math::PxMatrix matrixB = math::PxMatrix();
    static inline math::PxMatrix testMatrix = math::PxMatrix();
    static inline const std::shared_ptr<math::PxRect> boundsA = std::make_shared<math::PxRect>();
    static inline const std::shared_ptr<math::PxRect> boundsB = std::make_shared<math::PxRect>();
    static inline const std::shared_ptr<math::PxRect> intersect = std::make_shared<math::PxRect>();
    static inline std::optional<kit::Rectangle> flashRect;

private:
    // The area's pixels in the getPixels layout, 4 bytes each, row by row, the part outside the bitmap
    // (or all of it without a bitmap) as zeros.
    static std::vector<std::uint8_t> readArea(const kit::BitmapData* bitmap, const math::PxRect& area);
};

}  // namespace pxe::util

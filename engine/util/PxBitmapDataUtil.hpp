// PxBitmapDataUtil: pixel operations on kit bitmaps: channel blending, comparison, rotation sheets, spaced
// and bordered tile sheets, and colour replacement.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/math/PxMatrix.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "kit/BitmapData.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::util {

// Every operation stays inside the bitmaps it is given: areas reaching past an edge are cut at the edge, and
// nothing is read from or written to a pixel that is not there. Bitmaps are required (null throws
// std::invalid_argument); points and rectangles stay with the caller and are never pooled here.
class PxBitmapDataUtil {
public:
    PxBitmapDataUtil() = delete;

    // Scratch of generateRotations.
    static inline math::PxMatrix matrix = math::PxMatrix();

    // Blends sourceRect of source into destination at destPoint: each result channel is
    // (m * source + (256 - m) * destination) / 256, clamped to 0 .. 255, m being the channel's multiplier
    // (0 .. 256, 256 copies the source). sourceRect and destPoint are clipped in place (a rectangle starting
    // left of the source moves the point right and narrows); the area is then rounded to whole pixels and
    // cut to both bitmaps.
    static void merge(const std::shared_ptr<kit::BitmapData>& source, kit::Rectangle& sourceRect,
                      const std::shared_ptr<kit::BitmapData>& destination, kit::Point& destPoint,
                      std::int32_t redMultiplier, std::int32_t greenMultiplier, std::int32_t blueMultiplier,
                      std::int32_t alphaMultiplier);
    // merge's formula for one channel, unclamped, truncated toward zero: (200, 100, 128) gives 150.
    static std::int32_t mergeColorComponent(std::int32_t source, std::int32_t destination,
                                            std::int32_t multiplier);

    // 0 for the same bitmap or equal pixels, -3 for different widths, -4 for different heights, else a new
    // bitmap of the differences: getDiff per colour channel under alpha 0xFF where the colours differ,
    // white with alpha (first - second, at least 0) where only alpha does, 0 where the pixels are equal.
    using CompareResult = std::variant<std::int32_t, std::shared_ptr<kit::BitmapData>>;
    static CompareResult compare(const std::shared_ptr<kit::BitmapData>& first,
                                 const std::shared_ptr<kit::BitmapData>& second);
    // a - b, plus 256 when negative: (10, 20) gives 246.
    static std::int32_t getDiff(std::int32_t a, std::int32_t b);
    // Bytes of the pixels: width * height * 4.
    static double getMemorySize(const std::shared_ptr<kit::BitmapData>& bitmap);

    // In place, for a sheet laid out as addSpacesAndBorders lays it: repeats the outer columns and then the
    // outer rows of every frame outward into its border (the corners get the corner pixels). Returns bitmap.
    static std::shared_ptr<kit::BitmapData> copyBorderPixels(
        const std::shared_ptr<kit::BitmapData>& bitmap, std::int32_t frameWidth, std::int32_t frameHeight,
        std::int32_t spacingX, std::int32_t spacingY, std::int32_t borderX, std::int32_t borderY,
        std::int32_t horizontalFrames, std::int32_t verticalFrames);
    // A new sheet of the frames of region (the whole bitmap when null; one frame of the region's size when
    // frameSize is null), spacing apart, each surrounded by border columns and rows of its own edge pixels:
    // 32 x 16 cut into 16 x 16 with spacing (2, 2) and border (1, 1) gives 38 x 18, frames at x 1 and 21.
    static std::shared_ptr<kit::BitmapData> addSpacesAndBorders(
        const std::shared_ptr<kit::BitmapData>& bitmap,
        const std::shared_ptr<math::PxPoint>& frameSize = nullptr,
        const std::shared_ptr<math::PxPoint>& spacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr,
        const std::shared_ptr<math::PxRect>& region = nullptr);

    // A sheet of square cells (the brush's larger side, 1.5 times that with autoBuffer), rows = the integer
    // square root of frames, columns enough for all: cell k holds the brush turned clockwise by k * 360 /
    // frames degrees about its centre. Every cell of the grid is drawn, so spare cells go on past 360.
    // frames of 0 or less gives an empty sheet.
    static std::shared_ptr<kit::BitmapData> generateRotations(const std::shared_ptr<kit::BitmapData>& brush,
                                                              std::int32_t frames = 16,
                                                              bool antiAliasing = false,
                                                              bool autoBuffer = false);

    // Sets every pixel equal (all 32 bits) to color to newColor, row by row, within rect (cut to the bitmap;
    // the whole bitmap when null). With fetchPositions the changed positions come back as new pooled points;
    // otherwise an empty list when something changed and none when nothing did.
    using Positions = std::optional<std::vector<std::shared_ptr<math::PxPoint>>>;
    static Positions replaceColor(const std::shared_ptr<kit::BitmapData>& bitmap, std::uint32_t color,
                                  std::uint32_t newColor, bool fetchPositions = false,
                                  const std::shared_ptr<math::PxRect>& rect = nullptr);
};

}  // namespace pxe::util

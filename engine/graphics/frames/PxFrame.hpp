// PxFrame: one region of a cached graphic, with its source size, trim offset, stored quarter turn and flips,
// and the cached matrices that bring the stored pixels back to the source image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/PxMatrix.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "kit/BitmapData.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::graphics {
class PxGraphic;
}

namespace pxe::graphics::frames {

// The values of PxFrame::type.
struct PxFrameType {
    static constexpr std::int32_t REGULAR = 0;
    // Has a source size but no pixels: painting and drawing it show nothing.
    static constexpr std::int32_t EMPTY = 2;
};

// Matrices handed in belong to the caller: they are changed in place and returned. The painting and
// sub-frame operations work through the frame's own scratch objects, so they are not re-entrant for one
// frame. A destroyed frame (no region, no parent) stays safe to call: it paints and draws nothing.
class PxFrame : public util::IPxDestroyable, public std::enable_shared_from_this<PxFrame> {
public:
    // angle: 0, 90 or -90, the quarter turn that brings the stored region upright.
    explicit PxFrame(const std::shared_ptr<PxGraphic>& parent, std::int32_t angle = 0, bool flipX = false,
                     bool flipY = false);
    ~PxFrame() override;

    // Stores the region; a non-null one also recomputes uv from the parent's size.
    const std::shared_ptr<math::PxRect>& set_frame(const std::shared_ptr<math::PxRect>& value);
    const std::shared_ptr<math::PxRect>& get_frame() const { return frame; }
    std::shared_ptr<PxGraphic> get_parent() const { return parent.lock(); }

    // Fills blitMatrix and, in tile rendering, tileMatrix; run again after changing the region, angle,
    // offset or flips.
    void cacheFrameMatrix();
    // The tile-rendering placement: region pixels to source pixels, then the extra turn and the flips
    // (combined with the frame's own). Identity in blit rendering.
    math::PxMatrix& prepareMatrix(math::PxMatrix& matrix, std::int32_t rotation = 0, bool flipX = false,
                                  bool flipY = false) const;
    // Appends a quarter turn (90 or -90) and flips within the source size.
    math::PxMatrix& rotateAndFlip(math::PxMatrix& matrix, std::int32_t rotation = 0, bool flipX = false,
                                  bool flipY = false) const;
    math::PxMatrix& prepareBlitMatrix(math::PxMatrix& matrix, bool includeFramePosition = true) const;
    math::PxMatrix& prepareTransformedBlitMatrix(math::PxMatrix& matrix, std::int32_t rotation = 0,
                                                 bool flipX = false, bool flipY = false) const;
    math::PxMatrix& fillBlitMatrix(math::PxMatrix& matrix) const;

    // Copies the pixels in source orientation to point ((0, 0) when null) of bitmap (a new transparent one
    // of the truncated source size when null). Without mergeAlpha the source-size area at point is cleared
    // first; with disposeIfDifferent a bitmap of another size is disposed and replaced.
    std::shared_ptr<kit::BitmapData> paint(std::shared_ptr<kit::BitmapData> bitmap = nullptr,
                                           const kit::Point* point = nullptr, bool mergeAlpha = false,
                                           bool disposeIfDifferent = false);
    // As paint, with an extra quarter turn and flips; a new bitmap gets the turned size.
    std::shared_ptr<kit::BitmapData> paintRotatedAndFlipped(std::shared_ptr<kit::BitmapData> bitmap = nullptr,
                                                            const kit::Point* point = nullptr,
                                                            std::int32_t rotation = 0, bool flipX = false,
                                                            bool flipY = false, bool mergeAlpha = false,
                                                            bool disposeIfDifferent = false);
    std::shared_ptr<kit::BitmapData> checkInputBitmap(std::shared_ptr<kit::BitmapData> bitmap,
                                                      const kit::Point* point, std::int32_t rotation = 0,
                                                      bool mergeAlpha = false,
                                                      bool disposeIfDifferent = false);
    // The box around the region's corners mapped through matrix, in the scratch rect: copy it before the
    // next painting call.
    const kit::Rectangle& getDrawFrameRect(const kit::Matrix& matrix);

    // The part of this frame inside rect (source coordinates), as a frame whose source image is rect.
    std::shared_ptr<PxFrame> subFrameTo(const std::shared_ptr<math::PxRect>& rect,
                                        std::shared_ptr<PxFrame> target = nullptr);
    // subFrameTo of the source image shrunk by border on every side; keeps the name.
    std::shared_ptr<PxFrame> setBorderTo(const std::shared_ptr<math::PxPoint>& border,
                                         std::shared_ptr<PxFrame> target = nullptr);
    // This frame with its pixels outside rect (source coordinates) cut away; keeps the source size.
    std::shared_ptr<PxFrame> clipTo(const std::shared_ptr<math::PxRect>& rect,
                                    std::shared_ptr<PxFrame> target = nullptr);
    // A field copy into target (a new frame when null). A frame without a region gives a copy with the
    // empty region (0, 0, 0, 0).
    std::shared_ptr<PxFrame> copyTo(std::shared_ptr<PxFrame> target = nullptr);

    // Returns the pooled points and rectangles and drops the name, parent and matrices.
    void destroy() override;
    std::string toString() const;

    // Stable, in place, by the integer between the first prefixLength and the last suffixLength characters
    // of each name (no number reads as 0).
    static void sort(std::vector<std::shared_ptr<PxFrame>>& frames, std::int32_t prefixLength,
                     std::int32_t suffixLength);
    static std::int32_t sortByName(const std::shared_ptr<PxFrame>& frame1,
                                   const std::shared_ptr<PxFrame>& frame2, std::int32_t prefixLength,
                                   std::int32_t suffixLength);

    // Scratch objects of the painting and sub-frame operations.
    kit::Point point1;
    kit::Point point2;
    kit::Rectangle rect;
    math::PxMatrix matrix;

    std::optional<std::string> name;
    // The region in the parent's bitmap as stored (turned when angle is not 0); write through set_frame.
    std::shared_ptr<math::PxRect> frame;
    // Texture coordinates: left / W, top / H, right / W, bottom / H (the last two are edges, not sizes).
    std::shared_ptr<math::PxRect> uv;
    // The graphic owns its collections and they own their frames, so the frame only looks back at it.
    std::weak_ptr<PxGraphic> parent;
    std::int32_t angle = 0;
    bool flipX = false;
    bool flipY = false;
    // Size of the untrimmed source image, and where the region's top-left sits inside it.
    std::shared_ptr<math::PxPoint> sourceSize;
    std::shared_ptr<math::PxPoint> offset;
    std::int32_t type = PxFrameType::REGULAR;
    // (a, b, c, d, tx, ty); tileMatrix is empty outside tile rendering, both are empty after destroy.
    std::vector<double> tileMatrix;
    std::vector<double> blitMatrix;

private:
    // Reuses target (taking this frame's parent and angle, dropping its region) or makes a new frame.
    std::shared_ptr<PxFrame> getFrameTarget(std::shared_ptr<PxFrame> target) const;
    // Maps a rectangle in source orientation back into the parent bitmap (in place).
    void mapToStored(math::PxRect& region);
    // The region's size in source orientation, as a pooled rectangle at (0, 0).
    std::shared_ptr<math::PxRect> sourceClipBox() const;
    void drawTurned(kit::BitmapData& bitmap);
};

}  // namespace pxe::graphics::frames

// PxImageFrame: the frame collection of one frame: a whole graphic, a region of it, or an empty frame.
#pragma once

#include <memory>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"

namespace pxe::graphics::frames {

// The factories first look through the graphic's image collections, in creation order, for one showing the
// same region with the same border, so an image loaded by many sprites is framed once.
class PxImageFrame : public PxFramesCollection {
public:
    explicit PxImageFrame(const std::shared_ptr<PxGraphic>& parent_,
                          std::shared_ptr<math::PxPoint> border_ = nullptr)
        : PxFramesCollection(parent_, PxFrameCollectionType::IMAGE, std::move(border_)) {}

    static std::shared_ptr<PxImageFrame> create(const std::shared_ptr<PxGraphic>& parent,
                                                std::shared_ptr<math::PxPoint> border = nullptr) {
        return make<PxImageFrame>(parent, std::move(border));
    }

    // The one frame, or null (after destroy).
    std::shared_ptr<PxFrame> get_frame() const { return frames.empty() ? nullptr : frames.front(); }
    // The frame's region and this border each equal within 0.0000001.
    bool equals(const std::shared_ptr<math::PxRect>& region,
                const std::shared_ptr<math::PxPoint>& border) const;

    // A collection with a non-empty frame over region and that border ((0, 0) when null), or null.
    static std::shared_ptr<PxImageFrame> findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                   const std::shared_ptr<math::PxRect>& region,
                                                   const std::shared_ptr<math::PxPoint>& border = nullptr);
    // A collection whose frame is empty with exactly the size's width and height, or null.
    static std::shared_ptr<PxImageFrame> findEmptyFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                        const std::shared_ptr<math::PxRect>& size);
    // Over region (the whole bitmap when null; a width or height of exactly 0 reaches the bitmap's edge).
    // A given region becomes the frame's own. Null without a graphic.
    static std::shared_ptr<PxImageFrame> fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                     const std::shared_ptr<math::PxRect>& region = nullptr);
    // fromGraphic of the cached graphic for the source; null when the source yields none.
    static std::shared_ptr<PxImageFrame> fromRectangle(const PxGraphicSource& source,
                                                       const std::shared_ptr<math::PxRect>& region = nullptr);
    static std::shared_ptr<PxImageFrame> fromImage(const PxGraphicSource& source) {
        return fromRectangle(source);
    }
    // A plain, unturned cell over the same pixels as source (its turn, flips, trim and name are dropped).
    static std::shared_ptr<PxImageFrame> fromFrame(const std::shared_ptr<PxFrame>& source);
    // An empty frame of the size's width and height; null without a graphic or a size.
    static std::shared_ptr<PxImageFrame> fromEmptyFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                        const std::shared_ptr<math::PxRect>& size);

    // The frame over the source's pixels (region of them when given) inside a cached copy that surrounds them
    // with border.x columns and border.y rows repeated from their own edge pixels; the copy is keyed by the
    // source graphic's key and the border (and region). Null when the source yields no graphic; border is
    // required.
    static std::shared_ptr<PxImageFrame> fromBitmapAddSpacesAndBorders(
        const PxGraphicSource& source, const std::shared_ptr<math::PxPoint>& border,
        const std::shared_ptr<math::PxRect>& region = nullptr);
    // The same for the frame's pixels, painted upright into a new bitmap first (so never a cached copy).
    static std::shared_ptr<PxImageFrame> fromFrameAddSpacesAndBorders(
        const std::shared_ptr<PxFrame>& source, const std::shared_ptr<math::PxPoint>& border);

    // A collection whose frame is this frame shrunk by border; its border is this one plus border.
    std::shared_ptr<PxFramesCollection> addBorder(const std::shared_ptr<math::PxPoint>& border) override;
};

}  // namespace pxe::graphics::frames

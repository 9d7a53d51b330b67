// PxNode: one rectangle of the run-time atlas's tree: free space, a placed image, or a split in two.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/IPxDestroyable.hpp"

namespace pxe::graphics::frames {
class PxFrame;
class PxImageFrame;
class PxTileFrames;
}  // namespace pxe::graphics::frames

namespace pxe::graphics::atlas {

class PxAtlas;

// A filled node of a w x h image is (w + border) x (h + border), turned: (h + border) x (w + border); the
// image sits in its top-left corner. The atlas owns its tree and clears every node's atlas when it goes.
class PxNode : public util::IPxDestroyable {
public:
    PxNode(std::shared_ptr<math::PxRect> rect_, PxAtlas* atlas_, bool filled_ = false, std::string key_ = "",
           bool rotated_ = false);

    // Integer parts of the rectangle, in atlas pixels.
    std::int32_t get_x() const;
    std::int32_t get_y() const;
    std::int32_t get_width() const;
    std::int32_t get_height() const;
    std::int32_t set_width(std::int32_t value);
    std::int32_t set_height(std::int32_t value);
    // Free space: nothing placed here and no children.
    bool get_isEmpty() const { return !filled && !left && !right; }
    bool canPlace(std::int32_t width, std::int32_t height) const;

    // The image's tiles, cut from its frame in the atlas graphic (shrunk by border when given); null when
    // the atlas has no frame of this key.
    std::shared_ptr<frames::PxTileFrames> getTileFrames(
        const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr);
    // The image as one frame, or null.
    std::shared_ptr<frames::PxImageFrame> getImageFrame();

    // Drops key, children, rectangle (not pooled back: the atlas shares it) and atlas.
    void destroy() override;

    std::shared_ptr<PxNode> left;
    std::shared_ptr<PxNode> right;
    std::shared_ptr<math::PxRect> rect;
    std::string key;
    bool filled = false;
    // Not owned; cleared when the atlas lets the tree go.
    PxAtlas* atlas = nullptr;
    // The image is stored turned by a quarter turn.
    bool rotated = false;

private:
    std::shared_ptr<frames::PxFrame> frameOfKey();
};

}  // namespace pxe::graphics::atlas

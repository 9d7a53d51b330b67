// PxNode: sizes, the fit test and the frames of the placed image.
#include "engine/graphics/atlas/PxNode.hpp"

#include <utility>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/atlas/PxAtlas.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "kit/Int32.hpp"

namespace pxe::graphics::atlas {

// Answers size questions about one rectangle of the tree and cuts frames for the image placed
// there. Sizes are read from the shared rectangle on each call, so a change to it shows at once.
// Frame requests look the key up in the atlas's collection. After destroy, sizes read 0, nothing
// fits and frame requests give null.
PxNode::PxNode(std::shared_ptr<math::PxRect> rect_, PxAtlas* atlas_, bool filled_, std::string key_,
               bool rotated_)
    : rect(std::move(rect_)), key(std::move(key_)), filled(filled_), atlas(atlas_), rotated(rotated_) {}

std::int32_t PxNode::get_x() const {
    return rect ? kit::toInt32(rect->x) : 0;
}

std::int32_t PxNode::get_y() const {
    return rect ? kit::toInt32(rect->y) : 0;
}

std::int32_t PxNode::get_width() const {
    return rect ? kit::toInt32(rect->width) : 0;
}

std::int32_t PxNode::get_height() const {
    return rect ? kit::toInt32(rect->height) : 0;
}

// Returns the asked value even without a rectangle to change; children keep their own sizes.
std::int32_t PxNode::set_width(std::int32_t value) {
    if (rect) rect->width = value;
    return value;
}

std::int32_t PxNode::set_height(std::int32_t value) {
    if (rect) rect->height = value;
    return value;
}

// An exact fit counts: 128 x 128 takes 128 x 128 but not 129 x 10. Neither filled nor children are
// looked at, so free space needs get_isEmpty as well.
bool PxNode::canPlace(std::int32_t width, std::int32_t height) const {
    return rect && rect->width >= width && rect->height >= height;
}

std::shared_ptr<frames::PxFrame> PxNode::frameOfKey() {
    if (!atlas) return nullptr;
    const auto collection = atlas->getAtlasFrames();
    return collection ? collection->getByName(key) : nullptr;
}

std::shared_ptr<frames::PxTileFrames> PxNode::getTileFrames(const std::shared_ptr<math::PxPoint>& tileSize,
                                                            const std::shared_ptr<math::PxPoint>& tileSpacing,
                                                            const std::shared_ptr<math::PxPoint>& border) {
    const auto frame = frameOfKey();
    if (!frame) return nullptr;
    auto tiles = frames::PxTileFrames::fromFrame(frame, tileSize, tileSpacing);
    // The cast is unchecked at run time, so addBorder must return tile frames here.
    if (tiles && border) return std::static_pointer_cast<frames::PxTileFrames>(tiles->addBorder(border));
    return tiles;
}

std::shared_ptr<frames::PxImageFrame> PxNode::getImageFrame() {
    const auto frame = frameOfKey();
    return frame ? frames::PxImageFrame::fromFrame(frame) : nullptr;
}

// Children are only released, not destroyed: one held elsewhere keeps its atlas pointer, so a
// teardown must reach them before these links go.
void PxNode::destroy() {
    key.clear();
    left = nullptr;
    right = nullptr;
    rect = nullptr;
    atlas = nullptr;
}

}  // namespace pxe::graphics::atlas

// PxFramesCollection: lookups, the three ways of adding a frame, region clamping and destruction.
#include "engine/graphics/frames/PxFramesCollection.hpp"

#include <stdexcept>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::graphics::frames {

using math::PxPoint;
using math::PxRect;
using util::PxDestroyUtil;

// Registration with the graphic cannot happen here: shared_from_this needs an owning shared_ptr,
// which exists only once make_shared has returned, so make calls registerWithParent as its next
// step. A null border is replaced by a pooled (0, 0), so border starts out non-null.
PxFramesCollection::PxFramesCollection(const std::shared_ptr<PxGraphic>& parent_,
                                       std::optional<PxFrameCollectionType> type_,
                                       std::shared_ptr<math::PxPoint> border_)
    : parent(parent_), type(type_), border(border_ ? std::move(border_) : PxPoint::get(0, 0)) {}

void PxFramesCollection::registerWithParent() {
    // With the graphic already gone the collection stays unregistered, and only the caller's
    // pointer keeps it alive.
    if (auto graphic = parent.lock()) graphic->addFrameCollection(shared_from_this());
}

std::shared_ptr<PxFrame> PxFramesCollection::getByName(const std::string& name) const {
    const auto found = framesHash.find(name);
    return found == framesHash.end() ? nullptr : found->second;
}

std::shared_ptr<PxFrame> PxFramesCollection::getByIndex(std::int32_t index) const {
    // Negative values are rejected before the cast to size_t, which would turn them into huge
    // positions.
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<std::size_t>(index)];
}

std::int32_t PxFramesCollection::getIndexByName(const std::optional<std::string>& name) const {
    // A linear scan, since framesHash maps names to frames and holds no positions.
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i]->name == name) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t PxFramesCollection::getFrameIndex(const std::shared_ptr<PxFrame>& frame) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == frame) return static_cast<std::int32_t>(i);
    return -1;
}

std::shared_ptr<PxFrame> PxFramesCollection::addEmptyFrame(const std::shared_ptr<PxRect>& size) {
    auto frame = std::make_shared<PxFrame>(parent.lock());
    frame->type = PxFrameType::EMPTY;
    frame->set_frame(PxRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->width, size->height);
    // Pushed directly rather than through pushFrame, so cacheFrameMatrix is not run; without a
    // name there is no hash entry to make either. size is only read and stays with the caller.
    frames.push_back(frame);
    return frame;
}

std::shared_ptr<PxFrame> PxFramesCollection::addSpriteSheetFrame(const std::shared_ptr<PxRect>& region) {
    auto frame = std::make_shared<PxFrame>(parent.lock());
    // Has to come before the source size is set: checkFrame clamps region in place, so the width
    // and height read next are the clamped ones. In a graphic 100 wide, a region at x 90 with
    // width 20 gives a source width of 10.
    frame->set_frame(checkFrame(region));
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

std::shared_ptr<PxFrame> PxFramesCollection::addAtlasFrame(const std::shared_ptr<PxRect>& region,
                                                           const std::shared_ptr<PxPoint>& sourceSize,
                                                           const std::shared_ptr<PxPoint>& offset,
                                                           const std::optional<std::string>& name,
                                                           std::int32_t angle, bool flipX, bool flipY) {
    // pushFrame tests the name too, but by then region would have been clamped and the two points
    // handed back.
    if (name) {
        if (auto present = getByName(*name)) return present;
    }
    auto frame = std::make_shared<PxFrame>(parent.lock(), angle, flipX, flipY);
    frame->name = name;
    frame->sourceSize->set(sourceSize->x, sourceSize->y);
    frame->offset->set(offset->x, offset->y);
    frame->set_frame(checkFrame(region));
    // The frame has copied the values into its own points by now; the caller must not use either
    // object afterwards.
    PxDestroyUtil::put(sourceSize);
    PxDestroyUtil::put(offset);
    return pushFrame(frame);
}

const std::shared_ptr<PxRect>& PxFramesCollection::checkFrame(const std::shared_ptr<PxRect>& region) const {
    const auto graphic = parent.lock();
    // When the graphic is gone both limits are 0, so the region collapses to (0, 0, 0, 0).
    const double w = graphic ? graphic->width : 0;
    const double h = graphic ? graphic->height : 0;
    // Clamps the edges and derives the size from them, so cutting the left side also shortens the
    // width: x -10 with width 30 gives left 0, right 20, width 20. A region wholly past the right
    // edge ends with width 0.
    const double left = math::PxMath::bound(region->x, 0, w);
    const double top = math::PxMath::bound(region->y, 0, h);
    const double right = math::PxMath::bound(region->x + region->width, 0, w);
    const double bottom = math::PxMath::bound(region->y + region->height, 0, h);
    region->set(left, top, right - left, bottom - top);
    return region;
}

std::shared_ptr<PxFrame> PxFramesCollection::pushFrame(const std::shared_ptr<PxFrame>& frame) {
    if (frame->name) {
        if (auto present = getByName(*frame->name)) return present;
    }
    frames.push_back(frame);
    // The matrices depend on the region, offset, angle and flips, so the frame must have these set
    // before it is pushed.
    frame->cacheFrameMatrix();
    if (frame->name) framesHash[*frame->name] = frame;
    return frame;
}

std::shared_ptr<PxFramesCollection> PxFramesCollection::addBorder(const std::shared_ptr<PxPoint>&) {
    throw std::logic_error("To be overriden in subclasses");
}

void PxFramesCollection::destroy() {
    PxDestroyUtil::destroyArray(frames);
    border = PxDestroyUtil::put(border);
    // The hash points at the same frame objects as the list, so dropping its references is enough.
    framesHash.clear();
    parent.reset();
    type.reset();
}

std::string PxFramesCollection::toString() const {
    std::string list = "[";
    for (std::size_t i = 0; i < frames.size(); ++i) list += (i > 0 ? "," : "") + frames[i]->toString();
    list += "]";
    return util::PxStringUtil::getDebugString(
        {util::LabelValuePair::weak("frames", list),
         util::LabelValuePair::weak("type", type ? frames::toString(*type) : std::string("null"))});
}

}  // namespace pxe::graphics::frames

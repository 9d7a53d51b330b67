// PxImageFrame: finding, creating and bordering single-frame collections.
#include "engine/graphics/frames/PxImageFrame.hpp"

#include <stdexcept>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/util/PxBitmapDataUtil.hpp"

namespace pxe::graphics::frames {

using math::PxMath;
using math::PxPoint;
using math::PxRect;

// Both arguments are dereferenced and must be non-null; findFrame supplies a zero border when its
// caller gave none.
bool PxImageFrame::equals(const std::shared_ptr<PxRect>& region,
                          const std::shared_ptr<PxPoint>& border_) const {
    const auto frame = get_frame();
    // The graphic's registry keeps destroyed collections, so a search can meet one that has lost
    // its frame or border; it simply does not match.
    if (!frame || !frame->frame || !border) return false;
    const PxRect& own = *frame->frame;
    if (!PxMath::equal(region->x, own.x) || !PxMath::equal(region->y, own.y) ||
        !PxMath::equal(region->width, own.width) || !PxMath::equal(region->height, own.height))
        return false;
    return PxMath::equal(border_->x, border->x) && PxMath::equal(border_->y, border->y);
}

std::shared_ptr<PxImageFrame> PxImageFrame::findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                      const std::shared_ptr<PxRect>& region,
                                                      const std::shared_ptr<PxPoint>& border) {
    const auto searchBorder = border ? border : PxPoint::weak(0, 0);
    std::shared_ptr<PxImageFrame> found;
    for (const auto& collection : graphic->getFramesCollections(PxFrameCollectionType::IMAGE)) {
        auto image = std::dynamic_pointer_cast<PxImageFrame>(collection);
        // Empty frames carry the region (0, 0, 0, 0) and would otherwise match a search for that
        // region. Reading type is fine here because equals has already required a frame.
        if (image && image->equals(region, searchBorder) && image->get_frame()->type != PxFrameType::EMPTY) {
            found = image;
            // Leaves the loop instead of returning, so that the weak border is still released.
            break;
        }
    }
    if (!border) searchBorder->putWeak();
    return found;
}

std::shared_ptr<PxImageFrame> PxImageFrame::findEmptyFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                           const std::shared_ptr<PxRect>& size) {
    for (const auto& collection : graphic->getFramesCollections(PxFrameCollectionType::IMAGE)) {
        auto image = std::dynamic_pointer_cast<PxImageFrame>(collection);
        const auto frame = image ? image->get_frame() : nullptr;
        // Empty frames share one region, so the source size is what tells them apart; it is
        // compared exactly.
        if (frame && frame->type == PxFrameType::EMPTY && frame->sourceSize->x == size->width &&
            frame->sourceSize->y == size->height)
            return image;
    }
    return nullptr;
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                        const std::shared_ptr<PxRect>& region) {
    if (!graphic) return nullptr;
    // A null region stands for the whole graphic. The key is needed only for the search, so it is
    // weak and goes back before a lasting rectangle is made.
    const auto searchKey = region ? region : PxRect::weak(0, 0, graphic->width, graphic->height);
    auto found = findFrame(graphic, searchKey);
    if (!region) searchKey->putWeak();
    if (found) return found;

    auto collection = create(graphic);
    std::shared_ptr<PxRect> cell = region;
    if (!cell) {
        // Taken with get rather than weak because the new frame keeps this rectangle as its
        // region.
        cell = PxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // After the search, so a later call with the same zero size does not find this collection.
        if (cell->width == 0) cell->width = graphic->width - cell->x;
        // A zero size means "up to the far edge": in a graphic 80 high, y 30 with height 0 becomes
        // height 50. This changes the caller's own rectangle, which the new frame then keeps; when
        // the search succeeds it is left untouched.
        if (cell->height == 0) cell->height = graphic->height - cell->y;
    }
    collection->addSpriteSheetFrame(cell);
    return collection;
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromRectangle(const PxGraphicSource& source,
                                                          const std::shared_ptr<PxRect>& region) {
    // A null graphic from the cache passes through, as fromGraphic answers it with null.
    return fromGraphic(PxGraphic::requireCache().add(source, false, std::nullopt), region);
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromFrame(const std::shared_ptr<PxFrame>& source) {
    if (!source) throw std::invalid_argument("PxImageFrame::fromFrame needs a frame");
    const auto graphic = source->get_parent();
    if (!graphic) return nullptr;  // a destroyed frame belongs to no graphic any more
    // Working from a copy of the values gives the new frame its own rectangle, so the two frames
    // do not share one region object. A frame without a region is looked up as (0, 0, 0, 0).
    const kit::Rectangle region = source->frame ? source->frame->copyToFlash() : kit::Rectangle();
    auto searchKey = PxRect::weak(region.x, region.y, region.width, region.height);
    auto found = findFrame(graphic, searchKey);
    searchKey->putWeak();
    if (found) return found;

    auto collection = create(graphic);
    collection->addSpriteSheetFrame(PxRect::get(region.x, region.y, region.width, region.height));
    return collection;
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromEmptyFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                           const std::shared_ptr<PxRect>& size) {
    if (!graphic || !size) return nullptr;
    // Reuses a collection with an empty frame of the same size, so repeated requests do not grow
    // the graphic's registry.
    if (auto found = findEmptyFrame(graphic, size)) return found;
    auto collection = create(graphic);
    collection->addEmptyFrame(size);
    return collection;
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromBitmapAddSpacesAndBorders(
    const PxGraphicSource& source, const std::shared_ptr<PxPoint>& border,
    const std::shared_ptr<PxRect>& region) {
    if (!border) throw std::invalid_argument("PxImageFrame::fromBitmapAddSpacesAndBorders needs a border");
    auto& cache = PxGraphic::requireCache();
    const auto graphic = cache.add(source, false, std::nullopt);
    if (!graphic) return nullptr;

    // The key combines the source graphic's key with the border and region, so the bordered bitmap
    // is built only when the cache has no entry under it.
    const std::string key =
        cache.getKeyWithSpacesAndBorders(graphic->key.value_or("null"), nullptr, nullptr, border, region);
    auto bordered = cache.get(key);
    if (!bordered) {
        bordered = cache.add(util::PxBitmapDataUtil::addSpacesAndBorders(graphic->get_bitmap(), nullptr,
                                                                         nullptr, border, region),
                             false, key);
    }
    const auto whole = fromGraphic(bordered);
    if (!whole) return nullptr;
    // addBorder may release border to its pool, so this has to be the last use of it, after the
    // key and the pixels. The cast holds because this class's addBorder returns either a
    // PxImageFrame or null.
    return std::static_pointer_cast<PxImageFrame>(whole->addBorder(border));
}

std::shared_ptr<PxImageFrame> PxImageFrame::fromFrameAddSpacesAndBorders(
    const std::shared_ptr<PxFrame>& source, const std::shared_ptr<PxPoint>& border) {
    if (!source) throw std::invalid_argument("PxImageFrame::fromFrameAddSpacesAndBorders needs a frame");
    // paint with no arguments gives a new bitmap of the full source size with the pixels upright,
    // so trimming and stored turns are already resolved and no region is needed.
    return fromBitmapAddSpacesAndBorders(source->paint(), border);
}

// Borders add up: a collection with border (1, 1) given an extra (2, 2) yields one whose border is
// (3, 3). The current collection and its frame stay as they are.
std::shared_ptr<PxFramesCollection> PxImageFrame::addBorder(const std::shared_ptr<PxPoint>& extra) {
    const auto graphic = get_parent();
    const auto frame = get_frame();
    if (!graphic || !frame || !border) return nullptr;  // destroyed

    // An ordinary point: a new collection keeps it.
    auto combined = PxPoint::get(border->x + extra->x, border->y + extra->y);
    const kit::Rectangle region = frame->frame ? frame->frame->copyToFlash() : kit::Rectangle();
    auto searchKey = PxRect::weak(region.x, region.y, region.width, region.height);
    auto found = findFrame(graphic, searchKey, combined);
    searchKey->putWeak();
    if (found) {
        // The found collection has its own border, so the sum is returned to the pool; on the
        // other path the new collection keeps it.
        combined->put();
        extra->putWeak();
        return found;
    }
    auto collection = create(graphic, combined);
    // Shrinks by extra alone, not by the sum, because this frame already reflects the existing
    // border. The result arrives with its own source size and offset, so it is pushed as it is;
    // addSpriteSheetFrame would reset both.
    collection->pushFrame(frame->setBorderTo(extra));
    extra->putWeak();
    return collection;
}

}  // namespace pxe::graphics::frames

// PxFrame: texture coordinates, cached matrices, painting, sub-frames, clipping, copies and name sorting.
#include "engine/graphics/frames/PxFrame.hpp"

#include <algorithm>
#include <utility>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::graphics::frames {

using math::PxMatrix;
using math::PxPoint;
using math::PxRect;
using util::PxDestroyUtil;

namespace {

// The region as a value; a frame without one (destroyed, or an empty sub-frame) reads as (0, 0, 0, 0).
kit::Rectangle regionOf(const std::shared_ptr<PxRect>& frame) {
    return frame ? kit::Rectangle(frame->x, frame->y, frame->width, frame->height) : kit::Rectangle();
}

// A missing point reads as (0, 0), which lets the methods below run on a destroyed frame without
// testing for it each time.
kit::Point pointOf(const std::shared_ptr<PxPoint>& point) {
    return point ? kit::Point(point->x, point->y) : kit::Point();
}

// The order a, b, c, d, tx, ty must match the setTo calls in prepareMatrix and fillBlitMatrix, and
// those accept a cache only when it holds six values.
void copyMatrix(const PxMatrix& matrix, std::vector<double>& into) {
    into.assign({matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty});
}

// The integer between prefixLength and the last suffixLength characters, cut as a text substring is:
// ends below 0 count as 0, both are clamped to the length and exchanged when out of order.
std::int32_t numberInName(const std::optional<std::string>& name, std::int32_t prefixLength,
                          std::int32_t suffixLength) {
    if (!name) return 0;
    const auto length = static_cast<std::int64_t>(name->size());
    // For "walk_12.png" with a prefix of 5 and a suffix of 4, the length is 11, start is 5 and end
    // is 7, so "12" is read.
    std::int64_t start = std::clamp<std::int64_t>(prefixLength, 0, length);
    std::int64_t end = std::clamp<std::int64_t>(length - suffixLength, 0, length);
    // Prefix and suffix may overlap in a short name. With length 11 and 8 for both, start 8 and
    // end 3 are exchanged, which keeps the character count from going negative.
    if (start > end) std::swap(start, end);
    const auto middle = std::string_view(*name).substr(static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(end - start));
    // Text that is not a number counts as 0, the same as a frame without a name.
    return util::PxStringUtil::parseInt(middle).value_or(0);
}

}  // namespace

// The size and offset points come from the pool and stay with the frame until destroy gives them
// back. The caches start as six zeros, not as an identity, so cacheFrameMatrix has to run once the
// region is set and before a cached matrix is used.
PxFrame::PxFrame(const std::shared_ptr<PxGraphic>& parent_, std::int32_t angle_, bool flipX_, bool flipY_)
    : parent(parent_), angle(angle_), flipX(flipX_), flipY(flipY_) {
    sourceSize = PxPoint::get(0, 0);
    offset = PxPoint::get(0, 0);
    blitMatrix.assign(6, 0.0);
    if (PxGraphicsHost::isRenderTile()) tileMatrix.assign(6, 0.0);
}

PxFrame::~PxFrame() = default;

// Stores the shared pointer itself, without copying the rectangle, and does not return the old
// region to the pool; getFrameTarget and destroy do that before they call it. A null value clears
// the region but leaves uv as it was, ready for reuse.
const std::shared_ptr<PxRect>& PxFrame::set_frame(const std::shared_ptr<PxRect>& value) {
    if (value) {
        if (!uv) uv = PxRect::get();
        const auto graphic = parent.lock();
        const double w = graphic ? graphic->width : 0;
        const double h = graphic ? graphic->height : 0;
        // The coordinates are left, top, right and bottom as fractions of the image, not a width
        // and height. In a 100 by 200 image the region (10, 20, 30, 40) gives (0.1, 0.1, 0.4,
        // 0.3).
        uv->set(value->x / w, value->y / h, (value->x + value->width) / w, (value->y + value->height) / h);
    }
    frame = value;
    return frame;
}

namespace {
// Step shared by both cached matrices and the blit matrix: the stored quarter turn, kept inside the region.
void applyStoredTurn(PxMatrix& matrix, std::int32_t angle, const kit::Rectangle& region) {
    // Turning about the origin carries the region to negative coordinates, and the translation
    // brings it back. For +90 a 30 by 50 region spans x from -50 to 0 after the turn, so its
    // height is added; for -90 it is y that goes negative, by the width.
    if (angle == 90) {
        matrix.rotateByPositive90();
        matrix.translate(region.height, 0);
    } else if (angle == -90) {
        matrix.rotateByNegative90();
        matrix.translate(0, region.width);
    }
}
}  // namespace

void PxFrame::cacheFrameMatrix() {
    if (!sourceSize) return;  // destroyed
    // The member matrix is only scratch space: its values are copied out here before the second
    // call overwrites it. Call this again after a change of region, offset or angle, because
    // painting a turned frame reads the cache.
    copyMatrix(prepareBlitMatrix(matrix), blitMatrix);
    if (PxGraphicsHost::isRenderTile()) {
        // No translation by the region's position: the tile drawing takes the region as its source rectangle.
        copyMatrix(prepareBlitMatrix(matrix, false), tileMatrix);
    }
}

// Outside tile rendering the result is an identity, whatever rotation and flips are asked for. In
// tile mode it starts from the cached tile matrix and adds them.
PxMatrix& PxFrame::prepareMatrix(PxMatrix& m, std::int32_t rotation, bool flipX_, bool flipY_) const {
    if (!PxGraphicsHost::isRenderTile()) {
        m.identity();
        return m;
    }
    if (tileMatrix.size() == 6)
        m.setTo(tileMatrix[0], tileMatrix[1], tileMatrix[2], tileMatrix[3], tileMatrix[4], tileMatrix[5]);
    else
        m.identity();
    // A requested flip equal to the one stored in the frame cancels out; only a difference mirrors
    // the picture.
    return rotateAndFlip(m, rotation, flipX_ != flipX, flipY_ != flipY);
}

// Works in the box of the whole source size, trimmed margins included, and not in that of the
// region. The rotation comes first and the flips then act on the turned picture, so exchanging the
// two steps would change the result.
PxMatrix& PxFrame::rotateAndFlip(PxMatrix& m, std::int32_t rotation, bool flipX_, bool flipY_) const {
    const kit::Point size = pointOf(sourceSize);
    std::int32_t w = kit::toInt32(size.x);
    std::int32_t h = kit::toInt32(size.y);
    if (rotation != 0) {
        // After a quarter turn the box has its sides exchanged, and the flips below must move by
        // these turned sides.
        std::swap(w, h);
        if (rotation == 90) {
            m.rotateByPositive90();
            m.translate(size.y, 0);
        } else if (rotation == -90) {
            m.rotateByNegative90();
            m.translate(0, size.x);
        }
    }
    if (flipX_) {
        // Mirroring sends the box to negative coordinates and the translation restores it: with w
        // = 32, x = 5 goes to -5 and then to 27.
        m.scale(-1, 1);
        m.translate(w, 0);
    }
    if (flipY_) {
        m.scale(1, -1);
        m.translate(0, h);
    }
    return m;
}

// Maps image pixels to their place in the upright source box. The region's corner has to reach the
// origin before the turn, and the offset is added last because it is measured in upright
// coordinates. With angle 0, region corner (10, 20) and offset (3, 4), pixel (10, 20) lands on (3,
// 4).
PxMatrix& PxFrame::prepareBlitMatrix(PxMatrix& m, bool includeFramePosition) const {
    const kit::Rectangle region = regionOf(frame);
    const kit::Point off = pointOf(offset);
    m.identity();
    if (includeFramePosition) m.translate(-region.x, -region.y);
    applyStoredTurn(m, angle, region);
    m.translate(off.x, off.y);
    return m;
}

PxMatrix& PxFrame::prepareTransformedBlitMatrix(PxMatrix& m, std::int32_t rotation, bool flipX_,
                                                bool flipY_) const {
    // Starts from the cached matrix, so the result is only as current as the last cacheFrameMatrix
    // call.
    fillBlitMatrix(m);
    return rotateAndFlip(m, rotation, flipX_, flipY_);
}

// After destroy the cache is empty, and the matrix becomes an identity.
PxMatrix& PxFrame::fillBlitMatrix(PxMatrix& m) const {
    if (blitMatrix.size() == 6)
        m.setTo(blitMatrix[0], blitMatrix[1], blitMatrix[2], blitMatrix[3], blitMatrix[4], blitMatrix[5]);
    else
        m.identity();
    return m;
}

std::shared_ptr<kit::BitmapData> PxFrame::checkInputBitmap(std::shared_ptr<kit::BitmapData> bitmap,
                                                           const kit::Point* point, std::int32_t rotation,
                                                           bool mergeAlpha, bool disposeIfDifferent) {
    const kit::Point size = pointOf(sourceSize);
    std::int32_t w = kit::toInt32(size.x);
    std::int32_t h = kit::toInt32(size.y);
    // A quarter turn exchanges the sides the target needs.
    if (rotation != 0) std::swap(w, h);

    // The bitmap is compared with the turned size, and when null comes back the next line makes a
    // fresh transparent one.
    if (bitmap && disposeIfDifferent) bitmap = PxDestroyUtil::disposeIfNotEqual(bitmap, w, h);
    if (!bitmap) return std::make_shared<kit::BitmapData>(w, h, true, 0x00000000u);
    // Clears the whole source box at the target position, not just the part the region covers;
    // otherwise old pixels would remain in the trimmed margins.
    if (!mergeAlpha) {
        const kit::Point at = point ? *point : kit::Point();
        rect.setTo(at.x, at.y, w, h);
        bitmap->fillRect(rect, 0x00000000u);
    }
    return bitmap;
}

// Two opposite corners are enough because the matrices used here contain only quarter turns,
// mirrorings and translations. Turning can exchange which corner is left or top, hence the minimum
// and maximum. The result refers to the member rect and changes with its next use.
const kit::Rectangle& PxFrame::getDrawFrameRect(const kit::Matrix& m) {
    const kit::Rectangle region = regionOf(frame);
    const kit::Point p1 = m.transformPoint({region.x, region.y});
    const kit::Point p2 = m.transformPoint({region.x + region.width, region.y + region.height});
    const double left = std::min(p1.x, p2.x);
    const double top = std::min(p1.y, p2.y);
    rect.setTo(left, top, std::max(p1.x, p2.x) - left, std::max(p1.y, p2.y) - top);
    return rect;
}

// Expects the caller to have left the complete transform, target position included, in the member
// matrix.
void PxFrame::drawTurned(kit::BitmapData& bitmap) {
    const auto graphic = parent.lock();
    if (!graphic || !graphic->get_bitmap()) return;
    // The whole image goes through the matrix, so the clip is what keeps neighbouring frames of
    // the atlas out of the target.
    const kit::Rectangle clip = getDrawFrameRect(matrix);
    bitmap.draw(*graphic->get_bitmap(), &matrix, nullptr, kit::BlendMode::NORMAL, &clip, false);
}

std::shared_ptr<kit::BitmapData> PxFrame::paint(std::shared_ptr<kit::BitmapData> bitmap,
                                                const kit::Point* point, bool mergeAlpha,
                                                bool disposeIfDifferent) {
    if (!point) {
        point1.setTo(0, 0);
        point = &point1;
    }
    // Kept by value, so that later writes to the frame's own scratch points cannot change the
    // position.
    const kit::Point at = *point;
    bitmap = checkInputBitmap(std::move(bitmap), &at, 0, mergeAlpha, disposeIfDifferent);
    // An empty frame still gives a bitmap of its source size, just with nothing drawn into it.
    if (type == PxFrameType::EMPTY) return bitmap;

    const auto graphic = parent.lock();
    if (!graphic || !frame || !graphic->get_bitmap()) return bitmap;  // destroyed: nothing to draw
    // An upright region is copied directly, at the target position plus the trim offset. A turned
    // one needs the matrix, and its offset is already part of the cached values.
    if (angle == 0) {
        const kit::Point off = pointOf(offset);
        point2.setTo(off.x + at.x, off.y + at.y);
        rect.setTo(frame->x, frame->y, frame->width, frame->height);
        bitmap->copyPixels(*graphic->get_bitmap(), rect, point2, nullptr, nullptr, mergeAlpha);
    } else {
        fillBlitMatrix(matrix);
        matrix.translate(at.x, at.y);
        drawTurned(*bitmap);
    }
    return bitmap;
}

std::shared_ptr<kit::BitmapData> PxFrame::paintRotatedAndFlipped(std::shared_ptr<kit::BitmapData> bitmap,
                                                                 const kit::Point* point,
                                                                 std::int32_t rotation, bool flipX_,
                                                                 bool flipY_, bool mergeAlpha,
                                                                 bool disposeIfDifferent) {
    // Without a rotation an empty frame needs neither exchanged sides nor a matrix, so paint does
    // all of it.
    if (type == PxFrameType::EMPTY && rotation == 0)
        return paint(std::move(bitmap), point, mergeAlpha, disposeIfDifferent);
    if (!point) {
        point2.setTo(0, 0);
        point = &point2;
    }
    const kit::Point at = *point;
    // The rotation is passed on so that the bitmap is made, checked and cleared with exchanged
    // sides.
    bitmap = checkInputBitmap(std::move(bitmap), &at, rotation, mergeAlpha, disposeIfDifferent);
    if (type == PxFrameType::EMPTY || !frame) return bitmap;

    // The flips are compared with the stored ones, as in prepareMatrix. The target position is
    // added after them, so that it is neither turned nor mirrored.
    prepareTransformedBlitMatrix(matrix, rotation, flipX_ != flipX, flipY_ != flipY);
    matrix.translate(at.x, at.y);
    drawTurned(*bitmap);
    return bitmap;
}

// Makes or recycles the frame that receives a result, with this frame's parent and angle and no
// region. Name, type and flips of a recycled target are left to the caller. Its region is released
// here, so a caller that accepts itself as the target must read its own values first, as copyTo
// does.
std::shared_ptr<PxFrame> PxFrame::getFrameTarget(std::shared_ptr<PxFrame> target) const {
    if (!target) return std::make_shared<PxFrame>(parent.lock(), angle);
    target->parent = parent;
    target->angle = angle;
    if (!target->sourceSize) {
        // A destroyed frame handed in as the target gets its own objects again.
        target->sourceSize = PxPoint::get(0, 0);
        target->offset = PxPoint::get(0, 0);
        target->blitMatrix.assign(6, 0.0);
        if (PxGraphicsHost::isRenderTile()) target->tileMatrix.assign(6, 0.0);
    }
    PxDestroyUtil::put(target->frame);
    target->set_frame(nullptr);
    return target;
}

// The trimmed pixels as an upright box at (0, 0): a turned region of 50 by 30 gives 30 by 50. The
// rectangle is from the pool, and the caller puts it back.
std::shared_ptr<PxRect> PxFrame::sourceClipBox() const {
    const kit::Rectangle region = regionOf(frame);
    return angle == 0 ? PxRect::get(0, 0, region.width, region.height)
                      : PxRect::get(0, 0, region.height, region.width);
}

// Undoes the stored turn, taking a rectangle from the upright box to its place in the image. With
// the stored region (10, 20, 50, 30) and angle -90, (0, 0, 30, 10) has corners that turn into (50,
// 0) and (40, 30), which makes (40, 0, 10, 30) and, after the shift, (50, 20, 10, 30).
void PxFrame::mapToStored(PxRect& region) {
    const kit::Rectangle stored = regionOf(frame);
    auto p1 = PxPoint::weak(region.x, region.y);
    auto p2 = PxPoint::weak(region.x + region.width, region.y + region.height);
    matrix.identity();
    if (angle == -90) {
        matrix.rotateByPositive90();
        matrix.translate(stored.width, 0);
    } else if (angle == 90) {
        matrix.rotateByNegative90();
        matrix.translate(0, stored.height);
    }
    if (angle != 0) {
        p1->transform(matrix);
        p2->transform(matrix);
    }
    // The rectangle is rebuilt from both corners because a turn changes which of them is left and
    // which is top.
    region.fromTwoPoints(p1, p2);
    region.offset(stored.x, stored.y);
}

// Cuts area, given in source coordinates with the margins included, into a frame whose source size
// is that of area. The target has to be another frame, because getFrameTarget releases its region
// before this frame's region is read.
std::shared_ptr<PxFrame> PxFrame::subFrameTo(const std::shared_ptr<PxRect>& area,
                                             std::shared_ptr<PxFrame> target) {
    target = getFrameTarget(std::move(target));
    target->sourceSize->set(area->width, area->height);
    if (type == PxFrameType::EMPTY) {
        target->type = PxFrameType::EMPTY;
        target->offset->set(0, 0);
        return target;
    }

    const kit::Point off = pointOf(offset);
    // Offsets below 0 count as 0 for the cut, while the new offset adds the full one.
    const double offX = std::max(0.0, off.x);
    const double offY = std::max(0.0, off.y);
    auto clip = sourceClipBox();
    // The caller's rectangle is moved into the coordinates of the trimmed box for the intersection
    // and moved back right after, so the caller finds it where it was.
    area->offset(-offX, -offY);
    auto result = clip->intersection(area);
    clip->put();
    area->offset(offX, offY);

    // The area lies wholly in the trimmed margin. The target becomes an empty frame that keeps the
    // size of area, and the zeroed rectangle serves as its region.
    if (result->width == 0 || result->height == 0) {
        target->type = PxFrameType::EMPTY;
        result->set(0, 0, 0, 0);
        target->set_frame(result);
        target->offset->set(0, 0);
        return target;
    }
    target->type = PxFrameType::REGULAR;
    // Must precede mapToStored, which overwrites result with image coordinates. With offset (4,
    // 6), a 20 by 20 region and area (0, 0, 10, 10), the cut is (0, 0, 6, 4) and the new offset
    // stays (4, 6).
    target->offset->set(result->x - area->x + off.x, result->y - area->y + off.y);
    mapToStored(*result);
    target->set_frame(result);
    target->cacheFrameMatrix();
    return target;
}

// Takes the border off on all four sides: a 32 by 32 source with border (2, 2) is cut to (2, 2,
// 28, 28). The name is set here because subFrameTo does not carry it over.
std::shared_ptr<PxFrame> PxFrame::setBorderTo(const std::shared_ptr<PxPoint>& border,
                                              std::shared_ptr<PxFrame> target) {
    const kit::Point size = pointOf(sourceSize);
    auto inner = PxRect::get(border->x, border->y, size.x - 2 * border->x, size.y - 2 * border->y);
    auto result = subFrameTo(inner, std::move(target));
    result->name = name;
    inner->put();
    return result;
}

// Unlike subFrameTo, this keeps the full source size, so the remaining pixels stay where they were
// in the sprite. As there, the target has to be another frame.
std::shared_ptr<PxFrame> PxFrame::clipTo(const std::shared_ptr<PxRect>& area,
                                         std::shared_ptr<PxFrame> target) {
    const kit::Point size = pointOf(sourceSize);
    const kit::Point off = pointOf(offset);
    target = getFrameTarget(std::move(target));
    target->sourceSize->set(size.x, size.y);
    target->name = name;
    if (type == PxFrameType::EMPTY) {
        target->type = PxFrameType::EMPTY;
        target->offset->set(0, 0);
        return target;
    }

    auto clip = sourceClipBox();
    area->offset(-off.x, -off.y);
    auto result = clip->intersection(area);
    clip->put();
    if (result->width == 0 || result->height == 0) {
        target->type = PxFrameType::EMPTY;
        result->set(0, 0, 0, 0);
        target->set_frame(result);
        target->offset->set(0, 0);
    } else {
        target->type = PxFrameType::REGULAR;
        // The cut is relative to the trimmed box, so adding the offset gives its place in the
        // source. With offset (4, 6), a 20 by 20 region and area (8, 8, 10, 10), the cut starts at
        // (4, 2) and the new offset is (8, 8).
        target->offset->set(result->x + off.x, result->y + off.y);
        mapToStored(*result);
        target->set_frame(result);
        target->cacheFrameMatrix();
    }
    // Undoes the shift for both branches; an empty frame has returned before the area was moved.
    area->offset(off.x, off.y);
    return target;
}

std::shared_ptr<PxFrame> PxFrame::copyTo(std::shared_ptr<PxFrame> target) {
    // Read first: target may be this frame, whose region getFrameTarget releases.
    const kit::Rectangle region = regionOf(frame);
    const kit::Point size = pointOf(sourceSize);
    const kit::Point off = pointOf(offset);
    target = getFrameTarget(std::move(target));
    target->offset->set(off.x, off.y);
    target->flipX = flipX;
    target->flipY = flipY;
    target->sourceSize->set(size.x, size.y);
    // The copy gets a rectangle of its own. Sharing the pointer would let destroying one frame
    // return the other's region to the pool.
    target->set_frame(PxRect::get(region.x, region.y, region.width, region.height));
    target->type = type;
    target->name = name;
    target->cacheFrameMatrix();
    return target;
}

// Pooled objects go back before their pointers are dropped. A null sourceSize then marks the frame
// as destroyed for cacheFrameMatrix and getFrameTarget, and the emptied caches make the matrix
// methods fall back to an identity. getFrameTarget can bring such a frame back into use.
void PxFrame::destroy() {
    name.reset();
    sourceSize = PxDestroyUtil::put(sourceSize);
    offset = PxDestroyUtil::put(offset);
    PxDestroyUtil::put(frame);
    set_frame(nullptr);
    uv = PxDestroyUtil::put(uv);
    parent.reset();
    tileMatrix.clear();
    blitMatrix.clear();
}

std::string PxFrame::toString() const {
    util::LabelValuePair::Value value;
    if (name) value = *name;
    return util::PxStringUtil::getDebugString({util::LabelValuePair::weak("name", value)});
}

void PxFrame::sort(std::vector<std::shared_ptr<PxFrame>>& frames, std::int32_t prefixLength,
                   std::int32_t suffixLength) {
    // Orders by the number in the name, not by its text, so 2 comes before 10. The sort is stable:
    // frames with equal numbers, including those that read as 0 for want of one, keep their order.
    std::stable_sort(frames.begin(), frames.end(), [&](const auto& frame1, const auto& frame2) {
        return numberInName(frame1->name, prefixLength, suffixLength) <
               numberInName(frame2->name, prefixLength, suffixLength);
    });
}

// Comparison by difference: 12 against 5 gives 7, equal numbers give 0 and a smaller first number
// gives a negative result. The subtraction is done unsigned because signed overflow is undefined
// in C++.
std::int32_t PxFrame::sortByName(const std::shared_ptr<PxFrame>& frame1,
                                 const std::shared_ptr<PxFrame>& frame2, std::int32_t prefixLength,
                                 std::int32_t suffixLength) {
    const auto n1 = static_cast<std::uint32_t>(numberInName(frame1->name, prefixLength, suffixLength));
    const auto n2 = static_cast<std::uint32_t>(numberInName(frame2->name, prefixLength, suffixLength));
    return static_cast<std::int32_t>(n1 - n2);  // wraps as 32-bit integer arithmetic does
}

}  // namespace pxe::graphics::frames
